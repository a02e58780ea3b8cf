#pragma once

// The application's only way to the catalogue service: one operation per endpoint, a raw step
// with one delayed retry on network failures, and a short-lived cache that also merges identical
// requests under way. Used from the UI thread only.

#include "core/api/HttpClient.h"
#include "core/api/Pending.h"
#include "core/api/PlayInfo.h"
#include "core/models/JsonParser.h"
#include "core/models/Models.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <qcorotask.h>
#include <qcorotimer.h>

#include <any>
#include <chrono>
#include <functional>

namespace velmo {

class Store;

struct ApiSettings {
    HttpTimeouts timeouts;
    qsizetype maxBodyBytes = HttpClient::kJsonBodyLimit;
    std::chrono::milliseconds retryDelay { 700 };
    std::chrono::milliseconds probeReceiveTimeout { 6000 };
};

// At most one filter is set by the screens; all of them are sent when given.
struct MovieFilter {
    QString q;
    QString turi;
    QString rayun;
    QString yil;
    QString tf;
};

class Api {
public:
    // Milliseconds on a clock that never goes back; only differences are used.
    using Clock = std::function<qint64()>;

    static constexpr int kCacheLimit = 40;
    static constexpr qint64 kHomeFreshMs = 180'000;
    static constexpr qint64 kMoviesFreshMs = 120'000;
    static constexpr qint64 kFiltersFreshMs = 1'800'000;
    static constexpr qint64 kDetailFreshMs = 300'000;
    static constexpr qint64 kPlayFreshMs = 20'000;

    // The process-wide client of the configured service; never destroyed.
    static Api &instance();
    // Screens reach the client through instance(); tests put one of their own behind it
    // (nullptr restores the process-wide client).
    static void setInstanceForTest(Api *api);

    // origin without "/api"; store may be null (no home snapshot then).
    Api(const QString &origin, Store *store, const ApiSettings &settings = {}, Clock clock = {});
    ~Api();
    Api(const Api &) = delete;
    Api &operator=(const Api &) = delete;

    QCoro::Task<HomeDataPtr> home();
    // The last home answer kept in the store, or null when there is none or it does not decode.
    HomeDataPtr homeSnapshot() const;
    // A stored home answer's text decoded, or null when it is empty or does not decode.
    static HomeDataPtr homeFromSnapshot(const QString &text, JsonParser *parser = nullptr);
    QCoro::Task<MoviePagePtr> movies(int page, int size, MovieFilter filter = {});
    // Never fails; keeps whatever groups arrived.
    QCoro::Task<FilterGroupsPtr> filters();
    QCoro::Task<MovieDetailPtr> detail(QString id);
    QString absolute(const QString &address) const;

    QCoro::Task<PlayInfoPtr> play(QString id, int ep);
    // The direct address when it is an HLS playlist that answers, else the default one.
    QCoro::Task<QString> resolveStream(PlayInfo info);
    // Drops the stored answer for this episode so that the next play asks the service again.
    void invalidatePlay(const QString &id, int ep);

    QString origin() const { return m_origin; }
    HttpClient &http() { return *m_http; }

    // Ends every transfer under way and every pause before a retry; their callers get
    // HttpError::Kind::Cancelled at once. Run when the event loop ends, so that nothing stays
    // suspended past it, and by the destructor.
    void cancelAll();

    // The steps the operations are built from, reachable for tests.

    // GET below the service's "/api", retried once after a pause on connection-level failures
    // and on a body that is not JSON.
    QCoro::Task<JsonResponse> raw(QString path, QueryItems query = {});

    // A stored result younger than freshMs, else the request for key already under way, else a
    // new load whose success is stored (when `keep` is given, only a result it accepts). Failures
    // reach every waiting caller and are not stored.
    template<typename T>
    QCoro::Task<T> cached(QString key, qint64 freshMs, std::function<QCoro::Task<T>()> load,
        std::function<bool(const T &)> keep = {});

    void trimCache();

    // True when the address answers a ranged GET with 200 or 206. The body is never read.
    QCoro::Task<bool> probe(QString address);

    static QueryItems moviesQuery(int page, int size, const MovieFilter &filter);
    static QString moviesKey(const QueryItems &query);

    QStringList cachedKeys() const { return m_cache.keys(); }
    bool isInflight(const QString &key) const { return m_inflight.contains(key); }

private:
    struct Entry {
        qint64 storedAt = 0;
        std::any value;
    };

    template<typename T>
    QCoro::Task<> runLoad(QString key, std::function<QCoro::Task<T>()> load,
        std::function<bool(const T &)> keep, Pending<T> pending);

    // The filter groups and whether both of their requests answered in full.
    struct FilterLoad {
        FilterGroupsPtr groups;
        bool complete = false;
    };

    // raw() with a decoder of the body's bytes in place of a generic JSON value: the answers go
    // straight into their records. decode throws JsonSyntaxError for a body that is not JSON,
    // which counts as a failed transfer.
    template<typename T>
    QCoro::Task<T> fetch(
        QString path, QueryItems query, std::function<T(const QByteArray &)> decode);
    template<typename T>
    QCoro::Task<T> fetchOnce(
        QString path, QueryItems query, std::function<T(const QByteArray &)> decode);

    QCoro::Task<HomeDataPtr> loadHome();
    QCoro::Task<MoviePagePtr> loadMovies(QueryItems query, int page);
    QCoro::Task<FilterLoad> loadFilters();
    QCoro::Task<MovieDetailPtr> loadDetail(QString id);
    QCoro::Task<PlayInfoPtr> loadPlay(QString id, int ep);
    // True once the retry delay has passed, false when cancelAll() ended the pause.
    QCoro::Task<bool> pauseBeforeRetry();

    QString m_origin;
    Store *m_store;
    ApiSettings m_settings;
    Clock m_clock;
    std::unique_ptr<HttpClient> m_http;
    // Reused by every decode; all of them run on the UI thread, one at a time.
    mutable JsonParser m_parser;
    QHash<QString, Entry> m_cache;
    // Pending<T> of the key's result type.
    QHash<QString, std::any> m_inflight;
    QList<Pending<bool>> m_retryPauses;
};

template<typename T>
QCoro::Task<T> Api::cached(QString key, qint64 freshMs, std::function<QCoro::Task<T>()> load,
    std::function<bool(const T &)> keep)
{
    const auto stored = m_cache.constFind(key);
    if (stored != m_cache.cend() && m_clock() - stored->storedAt < freshMs) {
        T value = std::any_cast<T>(stored->value);
        // Callers see the same ordering whether or not the answer was in memory.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return value;
    }
    Pending<T> pending;
    if (const auto running = m_inflight.constFind(key); running != m_inflight.cend()) {
        pending = std::any_cast<Pending<T>>(*running);
    } else {
        m_inflight.insert(key, pending);
        runLoad<T>(key, std::move(load), std::move(keep), pending);
    }
    co_return co_await pending;
}

template<typename T>
QCoro::Task<> Api::runLoad(QString key, std::function<QCoro::Task<T>()> load,
    std::function<bool(const T &)> keep, Pending<T> pending)
{
    std::optional<T> value;
    std::exception_ptr error;
    try {
        value = co_await load();
    } catch (...) {
        error = std::current_exception();
    }
    const auto running = m_inflight.constFind(key);
    if (running != m_inflight.cend() && std::any_cast<Pending<T>>(*running).sameAs(pending))
        m_inflight.erase(running);
    if (value) {
        if (!keep || keep(*value)) {
            m_cache.insert(key, Entry { m_clock(), *value });
            trimCache();
        }
        pending.resolve(std::move(*value));
    } else {
        pending.fail(error);
    }
}

} // namespace velmo
