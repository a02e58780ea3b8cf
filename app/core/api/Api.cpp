#include "core/api/Api.h"

#include "core/config/ServiceConfig.h"
#include "core/logging/Logging.h"
#include "core/models/CatalogueSource.h"
#include "core/store/Store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

#include <algorithm>

namespace velmo {

namespace {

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

QJsonObject objectOf(const JsonResponse &response)
{
    if (!response.value.isObject())
        throw DecodeError(QString(), QStringLiteral("the answer is not an object"));
    return response.value.toObject();
}

QString pathSegment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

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
    if (s_override)
        return *s_override;
    static Api *const api = new Api(ServiceConfig::origin(), &Store::instance());
    return *api;
}

void Api::setInstanceForTest(Api *api)
{
    s_override = api;
}

Api::Api(const QString &origin, Store *store, const ApiSettings &settings, Clock clock)
    : m_origin(origin)
    , m_store(store)
    , m_settings(settings)
    , m_clock(clock ? std::move(clock) : Clock(&steadyMs))
    , m_http(std::make_unique<HttpClient>(
          origin + QStringLiteral("/api"), ServiceConfig::userAgent(), settings.timeouts))
{
}

Api::~Api() = default;

QCoro::Task<JsonResponse> Api::raw(QString path, QueryItems query)
{
    try {
        co_return co_await m_http->getJson(path, query);
    } catch (const HttpError &error) {
        if (!isRetried(error.kind()))
            throw;
        qCDebug(lcApi) << "retrying once:" << error.what();
    }
    co_await QCoro::sleepFor(m_settings.retryDelay);
    co_return co_await m_http->getJson(path, query);
}

void Api::trimCache()
{
    if (m_cache.size() <= kCacheLimit)
        return;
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
    const JsonResponse response = co_await raw(QStringLiteral("/home"));
    const QJsonObject body = objectOf(response);
    auto home = std::make_shared<const HomeData>(HomeData::fromJson(body));
    // Kept only once it decoded: a broken answer must not replace the last feed that showed.
    if (m_store) {
        // Started, not awaited: the answer must not wait for the disk.
        m_store->saveHomeSnapshot(
            QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }
    co_return home;
}

HomeDataPtr Api::homeSnapshot() const
{
    if (!m_store)
        return nullptr;
    const std::optional<QString> text = m_store->homeSnapshot();
    if (!text || text->isEmpty())
        return nullptr;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCDebug(lcApi) << "stored home feed is not a JSON object:" << error.errorString();
        return nullptr;
    }
    try {
        return std::make_shared<const HomeData>(HomeData::fromJson(document.object()));
    } catch (...) {
        qCDebug(lcApi) << "stored home feed does not decode:"
                       << failureText(std::current_exception());
        return nullptr;
    }
}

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
    return cached<MoviePagePtr>(
        key, kMoviesFreshMs, [this, query, page] { return loadMovies(query, page); });
}

QCoro::Task<MoviePagePtr> Api::loadMovies(QueryItems query, int page)
{
    const JsonResponse response = co_await raw(QStringLiteral("/mix/movies"), query);
    co_return std::make_shared<const MoviePage>(MoviePage::fromJson(objectOf(response), page));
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
        const JsonResponse response = co_await raw(QStringLiteral("/movies/filters"));
        FilterGroup::appendVelmoJson(response.raw, groups);
        ++answered;
    } catch (...) {
        qCDebug(lcApi) << "filters stopped early:" << failureText(std::current_exception());
    }
    try {
        const JsonResponse response = co_await raw(QStringLiteral("/mix/tfilters"));
        FilterGroup::appendMarloJson(objectOf(response), groups);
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
    const bool marlo = isMarloId(id);
    const QString path = marlo ? QStringLiteral("/mix/tdetail/") + pathSegment(id)
                               : QStringLiteral("/movies/") + pathSegment(id);
    const JsonResponse response = co_await raw(path);
    co_return std::make_shared<const MovieDetail>(MovieDetail::fromJson(objectOf(response), marlo));
}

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
    const JsonResponse response = co_await raw(path, query);
    const QJsonObject body = objectOf(response);
    co_return std::make_shared<const PlayInfo>(
        PlayInfo::fromJson(body, [this](const QString &address) { return absolute(address); }));
}

void Api::invalidatePlay(const QString &id, int ep)
{
    m_cache.remove(playKey(id, ep));
}

QCoro::Task<QString> Api::resolveStream(PlayInfo info)
{
    // The service's type alone says what the direct address holds; only playlists are tried.
    if (info.directUrl.isEmpty() || info.type != QLatin1String("m3u8"))
        co_return info.url;
    const bool reachable = co_await probe(info.directUrl);
    co_return reachable ? info.directUrl : info.url;
}

QCoro::Task<bool> Api::probe(QString address)
{
    HttpRequest request;
    request.target = absolute(address);
    request.headers = { { QByteArrayLiteral("Range"), QByteArrayLiteral("bytes=0-1023") } };
    request.receiveTimeout = m_settings.probeReceiveTimeout;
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
    co_return status == 200 || status == 206;
}

} // namespace velmo
