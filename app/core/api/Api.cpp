/*
 * Turns most catalogue operations into a cache key, a freshness period and a loader, and hands
 * these to cached(), which answers from memory, joins a load under way or starts one. The loaders
 * go through fetch(), which sends the GET, has the body decoded straight into a record, and
 * repeats the attempt once after a pause if the connection seems to blame. Stream resolution and
 * its probe go directly to the HTTP client, past both cache and retry. The cache, the running
 * loads, the pauses and the parser are shared without locks, so all calls must come from one
 * thread.
 */
#include "core/api/Api.h"

#include "core/config/ServiceConfig.h"
#include "core/logging/Logging.h"
#include "core/models/CatalogueSource.h"
#include "core/store/Store.h"

#include <QUrl>

#include <algorithm>

namespace velmo {

namespace {

// The default covers BadResponse, where the service did answer and asking again is pointless, and
// Cancelled, where a second attempt would outlive the cancellation.
bool isRetried(HttpError::Kind kind)
{
    switch (kind) {
    case HttpError::Kind::ConnectionTimeout:
    case HttpError::Kind::ReceiveTimeout:
    case HttpError::Kind::ConnectionError:
    case HttpError::Kind::Other:
        return true;
    default:
        return false;
    }
}

// Encodes the slash too, so an id such as "a/b" becomes "a%2Fb" and stays a single segment of the
// path.
QString pathSegment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Used by both play() and invalidatePlay(), so the key removed is the key stored: id "42" with ep
// 3 gives "play:42:3".
QString playKey(const QString &id, int ep)
{
    return QStringLiteral("play:") + id + QLatin1Char(':') + QString::number(ep);
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

namespace {
Api *s_override = nullptr;
}

Api &Api::instance()
{
    // Checked before the static below, so that a test which sets its override first does not get
    // the process-wide client built.
    if (s_override)
        return *s_override;
    // Its destructor never runs, so transfers still open at exit end only if someone calls
    // cancelAll().
    static Api *const api = new Api(ServiceConfig::origin(), &Store::instance());
    return *api;
}

// Only the pointer is kept: the caller still owns the client and must pass nullptr before
// destroying it, or instance() would return a dangling reference.
void Api::setInstanceForTest(Api *api)
{
    s_override = api;
}

// The HTTP client gets the address with "/api" appended, while m_origin stays bare for absolute().
// An empty clock falls back to steadyMs(); passing one allows the freshness periods to be driven
// by hand.
Api::Api(const QString &origin, Store *store, const ApiSettings &settings, Clock clock)
    : m_origin(origin)
    , m_store(store)
    , m_settings(settings)
    , m_clock(clock ? std::move(clock) : Clock(&steadyMs))
    , m_http(std::make_unique<HttpClient>(origin + QStringLiteral("/api"),
          ServiceConfig::userAgent(), settings.timeouts, settings.maxBodyBytes))
{
}

Api::~Api()
{
    // Callers resume while every member is still whole.
    cancelAll();
}

void Api::cancelAll()
{
    // The list is moved out first: a resumed caller may add a new pause, which must not change the
    // list being walked.
    const QList<Pending<bool>> pauses = std::exchange(m_retryPauses, {});
    for (Pending<bool> pause : pauses) {
        if (!pause.isDone())
            pause.resolve(false);
    }
    // Comes after the pauses, so that a transfer started by a caller resumed above is ended as
    // well.
    m_http->cancelAll();
}

// One copy of the pause goes to the list for cancelAll(), another to the timer for the normal end.
// Whichever acts first settles it, and the other finds isDone() true.
QCoro::Task<bool> Api::pauseBeforeRetry()
{
    Pending<bool> pause;
    m_retryPauses.append(pause);
    // A timer of the client's, so that it never fires into a client that is gone.
    QTimer::singleShot(m_settings.retryDelay, m_http.get(), [this, pause]() mutable {
        // Several calls can be pausing at the same time, so the entry is found by identity; after
        // cancelAll() there is none left and nothing is removed.
        m_retryPauses.removeIf([&](const Pending<bool> &other) { return other.sameAs(pause); });
        if (!pause.isDone())
            pause.resolve(true);
    });
    co_return co_await pause;
}

template<typename T>
QCoro::Task<T> Api::fetch(
    QString path, QueryItems query, std::function<T(const QByteArray &)> decode)
{
    try {
        // Passed as copies, because the second attempt needs the same path, query and decoder
        // again.
        co_return co_await fetchOnce<T>(path, query, decode);
    } catch (const HttpError &error) {
        // The handler only decides whether to go on: C++ forbids co_await inside a catch block, so
        // the pause has to follow it.
        if (!isRetried(error.kind()))
            throw;
        qCDebug(lcApi) << "retrying once:" << error.what();
    }
    if (!co_await pauseBeforeRetry())
        throw HttpError(HttpError::Kind::Cancelled, QStringLiteral("GET %1: cancelled").arg(path));
    // Outside the try, so a second failure of whatever kind reaches the caller and there are never
    // more than two attempts.
    co_return co_await fetchOnce<T>(path, query, decode);
}

// A single attempt. A JsonSyntaxError leaves as kind Other, which isRetried() accepts, while a
// different exception from the decoder passes through unchanged.
template<typename T>
QCoro::Task<T> Api::fetchOnce(
    QString path, QueryItems query, std::function<T(const QByteArray &)> decode)
{
    HttpRequest request;
    request.target = path;
    request.query = std::move(query);
    const HttpResponse response = co_await m_http->get(std::move(request));
    try {
        co_return decode(response.body);
    } catch (const JsonSyntaxError &error) {
        // A body that is not JSON is a failed transfer: cut off, or some proxy's page.
        throw HttpError(
            HttpError::Kind::Other, QStringLiteral("GET %1: %2").arg(path, error.detail()));
    }
}

QCoro::Task<JsonResponse> Api::raw(QString path, QueryItems query)
{
    return fetch<JsonResponse>(std::move(path), std::move(query), [](const QByteArray &body) {
        std::optional<QJsonValue> value = HttpClient::decodeJson(body);
        // Thrown from within the decoder so that fetchOnce() translates it and the call gets its
        // one retry, as with the typed decoders.
        if (!value)
            throw JsonSyntaxError(QString());
        return JsonResponse { *value, body };
    });
}

// Evicts by time of storing, not of last use. With 41 entries and a limit of 40 the excess is 1,
// so only the oldest goes. Expired entries are not looked for here; they stay until replaced or
// evicted.
void Api::trimCache()
{
    if (m_cache.size() <= kCacheLimit)
        return;
    // Ages and keys are copied out first, since a hash has no order to sort and must not lose
    // entries while it is being iterated.
    QList<QPair<qint64, QString>> byAge;
    byAge.reserve(m_cache.size());
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it)
        byAge.append({ it->storedAt, it.key() });
    std::sort(
        byAge.begin(), byAge.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const qsizetype excess = m_cache.size() - kCacheLimit;
    for (qsizetype i = 0; i < excess; ++i)
        m_cache.remove(byAge.at(i).second);
}

QCoro::Task<HomeDataPtr> Api::home()
{
    return cached<HomeDataPtr>(QStringLiteral("home"), kHomeFreshMs, [this] { return loadHome(); });
}

QCoro::Task<HomeDataPtr> Api::loadHome()
{
    co_return co_await fetch<HomeDataPtr>(
        QStringLiteral("/home"), {}, [this](const QByteArray &body) {
            auto home = std::make_shared<const HomeData>(HomeData::fromJsonText(body, &m_parser));
            // Kept only once it decoded: a broken answer must not replace the last feed that
            // showed. Started, not awaited: the answer must not wait for the disk. A body too long
            // for the snapshot even at one byte per character is not made into text at all.
            if (m_store && body.size() <= 3 * Store::kSnapshotLimit)
                m_store->saveHomeSnapshot(QString::fromUtf8(body));
            return home;
        });
}

HomeDataPtr Api::homeSnapshot() const
{
    if (!m_store)
        return nullptr;
    // A missing snapshot turns into an empty text, which homeFromSnapshot() answers with null.
    return homeFromSnapshot(m_store->homeSnapshot().value_or(QString()), &m_parser);
}

HomeDataPtr Api::homeFromSnapshot(const QString &text, JsonParser *parser)
{
    if (text.isEmpty())
        return nullptr;
    try {
        return std::make_shared<const HomeData>(HomeData::fromJsonText(text.toUtf8(), parser));
    } catch (...) {
        qCDebug(lcApi) << "stored home feed does not decode:"
                       << failureText(std::current_exception());
        return nullptr;
    }
}

// The order is fixed and empty filters are left out, because moviesKey() joins the pairs as they
// stand: page 2, size 20 and q "abc" give "movies?page=2&size=20&q=abc", so equal requests share
// one cache entry.
QueryItems Api::moviesQuery(int page, int size, const MovieFilter &filter)
{
    QueryItems query { { QStringLiteral("page"), QString::number(page) },
        { QStringLiteral("size"), QString::number(size) } };
    const auto add = [&query](const char *key, const QString &value) {
        if (!value.isEmpty())
            query.append({ QString::fromLatin1(key), value });
    };
    add("turi", filter.turi);
    add("rayun", filter.rayun);
    add("yil", filter.yil);
    add("q", filter.q);
    add("tf", filter.tf);
    return query;
}

QString Api::moviesKey(const QueryItems &query)
{
    QStringList parts;
    parts.reserve(query.size());
    for (const auto &[key, value] : query)
        parts.append(key + QLatin1Char('=') + value);
    return QStringLiteral("movies?") + parts.join(QLatin1Char('&'));
}

QCoro::Task<MoviePagePtr> Api::movies(int page, int size, MovieFilter filter)
{
    QueryItems query = moviesQuery(page, size, filter);
    const QString key = moviesKey(query);
    // The lambda is no coroutine itself: it copies its captures into the by-value parameters of
    // loadMovies(), whose frame then needs nothing from the lambda. The other loaders follow the
    // same pattern, which a coroutine lambda or a reference parameter would break.
    return cached<MoviePagePtr>(
        key, kMoviesFreshMs, [this, query, page] { return loadMovies(query, page); });
}

QCoro::Task<MoviePagePtr> Api::loadMovies(QueryItems query, int page)
{
    co_return co_await fetch<MoviePagePtr>(
        QStringLiteral("/mix/movies"), std::move(query), [this, page](const QByteArray &body) {
            return std::make_shared<const MoviePage>(
                MoviePage::fromJsonText(body, page, &m_parser));
        });
}

QCoro::Task<FilterGroupsPtr> Api::filters()
{
    // A load with a failed half is handed out but not kept, so that a short outage does not hide
    // the filters for the whole freshness period.
    const FilterLoad load = co_await cached<FilterLoad>(
        QStringLiteral("filters"), kFiltersFreshMs, [this] { return loadFilters(); },
        [](const FilterLoad &result) { return result.complete; });
    co_return load.groups;
}

QCoro::Task<Api::FilterLoad> Api::loadFilters()
{
    // Each half keeps what it decoded before a failure; a failure only ends that half.
    QList<FilterGroup> groups;
    int answered = 0;
    try {
        // Capturing groups by reference is possible because the fetch is awaited in this frame,
        // which keeps the list alive. The bool result only satisfies the template.
        co_await fetch<bool>(QStringLiteral("/movies/filters"), {}, [&](const QByteArray &body) {
            FilterGroup::appendVelmoJson(body, groups, &m_parser);
            return true;
        });
        // Reached only if the transfer and the decoding both succeeded; a count of 2 at the end is
        // what lets filters() keep the result.
        ++answered;
    } catch (...) {
        qCDebug(lcApi) << "filters stopped early:" << failureText(std::current_exception());
    }
    // Runs after the first half, not beside it, so the groups of the first address come first in
    // the shared list.
    try {
        co_await fetch<bool>(QStringLiteral("/mix/tfilters"), {}, [&](const QByteArray &body) {
            FilterGroup::appendMarloJsonText(body, groups, &m_parser);
            return true;
        });
        ++answered;
    } catch (...) {
        qCDebug(lcApi) << "second filters stopped early:" << failureText(std::current_exception());
    }
    co_return FilterLoad { std::make_shared<const QList<FilterGroup>>(std::move(groups)),
        answered == 2 };
}

QCoro::Task<MovieDetailPtr> Api::detail(QString id)
{
    return cached<MovieDetailPtr>(
        QStringLiteral("detail:") + id, kDetailFreshMs, [this, id] { return loadDetail(id); });
}

QCoro::Task<MovieDetailPtr> Api::loadDetail(QString id)
{
    // One test selects both the path and the decoder's format, so the two cannot disagree.
    const bool marlo = isMarloId(id);
    const QString path = marlo ? QStringLiteral("/mix/tdetail/") + pathSegment(id)
                               : QStringLiteral("/movies/") + pathSegment(id);
    co_return co_await fetch<MovieDetailPtr>(path, {}, [this, marlo](const QByteArray &body) {
        return std::make_shared<const MovieDetail>(
            MovieDetail::fromJsonText(body, marlo, &m_parser));
    });
}

// Builds on the origin without "/api": "a.jpg" and "/a.jpg" both become the origin followed by
// "/a.jpg". An empty address stays empty instead of turning into the bare origin.
QString Api::absolute(const QString &address) const
{
    if (address.isEmpty() || address.startsWith(QLatin1String("http://"))
        || address.startsWith(QLatin1String("https://")))
        return address;
    if (address.startsWith(QLatin1Char('/')))
        return m_origin + address;
    return m_origin + QLatin1Char('/') + address;
}

QCoro::Task<PlayInfoPtr> Api::play(QString id, int ep)
{
    return cached<PlayInfoPtr>(
        playKey(id, ep), kPlayFreshMs, [this, id, ep] { return loadPlay(id, ep); });
}

QCoro::Task<PlayInfoPtr> Api::loadPlay(QString id, int ep)
{
    const QString path = isMarloId(id)
        ? QStringLiteral("/mix/tplay/") + pathSegment(id)
        : QStringLiteral("/movies/") + pathSegment(id) + QStringLiteral("/play");
    QueryItems query;
    query.append({ QStringLiteral("ep"), QString::number(ep) });
    co_return co_await fetch<PlayInfoPtr>(path, std::move(query), [this](const QByteArray &body) {
        // Addresses are passed through absolute() during decoding, so a cached record needs no
        // further work when it is handed out again.
        return std::make_shared<const PlayInfo>(PlayInfo::fromJsonText(
            body, [this](const QString &address) { return absolute(address); }, &m_parser));
    });
}

// Affects the stored answer only. A load already under way stays in m_inflight, is joined by the
// next play() and is stored when it finishes.
void Api::invalidatePlay(const QString &id, int ep)
{
    m_cache.remove(playKey(id, ep));
}

QCoro::Task<QString> Api::resolveStream(PlayInfo info)
{
    // The service's type alone says what the direct address holds; only playlists are tried.
    if (info.directUrl.isEmpty() || info.type != QLatin1String("m3u8"))
        co_return info.url;
    // A failed probe, cancellation included, comes back as false, so the result is then the
    // default address and not an exception.
    const bool reachable = co_await probe(info.directUrl);
    co_return reachable ? info.directUrl : info.url;
}

QCoro::Task<bool> Api::probe(QString address)
{
    HttpRequest request;
    // Made absolute first, since the HTTP client would put a relative target below "/api".
    request.target = absolute(address);
    request.headers = { { QByteArrayLiteral("Range"), QByteArrayLiteral("bytes=0-1023") } };
    request.receiveTimeout = m_settings.probeReceiveTimeout;
    // Lets a status such as 304 return as a response instead of an exception; the check at the end
    // then turns it down.
    request.successBelow = 400;
    request.headersOnly = true;
    int status = 0;
    try {
        const HttpResponse response = co_await m_http->get(std::move(request));
        status = response.status;
    } catch (...) {
        qCDebug(lcApi) << "direct address unreachable, using the default one:"
                       << failureText(std::current_exception());
        co_return false;
    }
    // 206 comes from a server that honours the range, 200 from one that ignores it. Other
    // successes, such as 204, do not count as a playable address.
    co_return status == 200 || status == 206;
}

} // namespace velmo
