#pragma once

// The one HTTP client of the service layer: GET only, JSON answers, its own timers for each stage
// of a transfer, and one error type whose kind drives the retry rule above it.
//
// A request carries the headers HTTP/1.1 needs (Host), the user agent, the offer of a gzip body
// (Accept-Encoding) and the request's own headers, and nothing else: no cookie is kept or sent,
// no language is announced. Idle connections are kept per origin for the next request.

#include "core/api/HttpError.h"
#include "core/api/TransferPhases.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace velmo {

class ConnectionPool;
class HttpExchange;
struct HttpEndpoint;

using QueryItems = QList<QPair<QString, QString>>;

struct HttpRequest {
    // A path below the client's base address, or an absolute http(s) address used as it is.
    QString target;
    QueryItems query;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Replaces the client's receive timeout for this request.
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // Statuses from 200 up to, not including, this one count as success.
    int successBelow = 300;
    // End the transfer as soon as the final head is in; the body is never read.
    bool headersOnly = false;
    // Replaces the client's body cap for this request.
    std::optional<qsizetype> maxBodyBytes {};
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
};

struct JsonResponse {
    QJsonValue value;
    // The body as it arrived, for decoders that need the member order of an object.
    QByteArray raw;
};

class HttpClient : public QObject {
    Q_OBJECT

public:
    // Redirects followed for one request before it fails.
    static constexpr int kMaxRedirects = 10;
    // The largest JSON answer taken: the home feed, the largest real answer, is a few hundred
    // kilobytes; this leaves ten times the room before a runaway body is cut off.
    static constexpr qsizetype kJsonBodyLimit = qsizetype(8) << 20;

    // baseUrl gets each request's path appended, e.g. "https://host/api".
    HttpClient(const QString &baseUrl, const QString &userAgent, const HttpTimeouts &timeouts = {},
        qsizetype maxBodyBytes = kJsonBodyLimit, QObject *parent = nullptr);
    ~HttpClient() override;

    QString baseUrl() const { return m_baseUrl; }
    const HttpTimeouts &timeouts() const { return m_timeouts; }
    qsizetype maxBodyBytes() const { return m_maxBodyBytes; }

    // Throws HttpError. The body is read whole unless the request asks for headers only; a body
    // over the cap fails as Other, a transfer (redirects included) past the whole-transfer
    // deadline as ReceiveTimeout.
    QCoro::Task<HttpResponse> get(HttpRequest request);

    // GET of a path below the base address, decoded as JSON; a body that is not JSON is an
    // HttpError of kind Other.
    QCoro::Task<JsonResponse> getJson(QString path, QueryItems query = {});

    // Ends every transfer under way; their callers get HttpError::Kind::Cancelled.
    void cancelAll();

    // Connections waiting for the next request.
    int idleConnections() const;

    // The JSON value of a body of any kind (object, array or scalar), or nullopt when the body
    // is not one JSON value.
    static std::optional<QJsonValue> decodeJson(const QByteArray &body);

private:
    QUrl urlFor(const HttpRequest &request) const;
    QByteArray requestFor(const QUrl &url, const HttpRequest &request) const;
    // One exchange, sent again on a fresh connection when an idle one turns out to be closed.
    QCoro::Task<std::shared_ptr<HttpExchange>> exchange(HttpEndpoint endpoint, QByteArray request,
        HttpRequest options, std::chrono::milliseconds wholeLeft);

    QString m_baseUrl;
    QByteArray m_userAgent;
    HttpTimeouts m_timeouts;
    qsizetype m_maxBodyBytes;
    std::unique_ptr<ConnectionPool> m_pool;
    QList<QPointer<HttpExchange>> m_running;
};

} // namespace velmo
