#pragma once

// The one HTTP client of the service layer: GET only, JSON answers, its own timers for each stage
// of a transfer, and one error type whose kind drives the retry rule above it.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <qcorotask.h>

#include <chrono>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmo {

struct HttpTimeouts {
    // Until the connection is usable (TCP, and for https the TLS handshake).
    std::chrono::milliseconds connect { 10000 };
    // From a usable connection until the request has been handed over.
    std::chrono::milliseconds send { 10000 };
    // Longest wait for the next sign of the answer (headers or body bytes).
    std::chrono::milliseconds receive { 18000 };
};

class HttpError : public std::runtime_error {
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse,
        Cancelled,
        ConnectionError,
        Other,
    };

    HttpError(Kind kind, const QString &detail, int status = 0);

    Kind kind() const { return m_kind; }
    // The answer's status for BadResponse; 0 when no answer arrived.
    int status() const { return m_status; }

    static const char *kindName(Kind kind);

private:
    Kind m_kind;
    int m_status;
};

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
    // End the transfer as soon as the final headers are in; the body is never read.
    bool headersOnly = false;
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

// Bounds each stage of one transfer with its own timer and reports which one ran out. The stages
// are told apart by the reply's progress signals, since the reply's own transfer timeout ends
// every stage the same way.
class TransferPhases : public QObject {
    Q_OBJECT

public:
    enum class Phase { Connecting, Sending, Receiving, Finished };

    TransferPhases(const HttpTimeouts &timeouts, QObject *parent = nullptr);

    Phase phase() const { return m_phase; }

    void start();
    // A new connection is being opened (first attempt, a redirect or a resend).
    void socketConnecting();
    // The TLS handshake is done; the request goes out next.
    void encrypted();
    void requestSent();
    // Headers or body bytes arrived.
    void progress();
    void finish();

signals:
    void expired(velmo::HttpError::Kind kind);

private:
    void enter(Phase phase);

    HttpTimeouts m_timeouts;
    Phase m_phase = Phase::Connecting;
    QTimer m_timer;
};

class HttpClient : public QObject {
    Q_OBJECT

public:
    // baseUrl gets each request's path appended, e.g. "https://host/api".
    HttpClient(const QString &baseUrl, const QString &userAgent, const HttpTimeouts &timeouts = {},
        QObject *parent = nullptr);
    ~HttpClient() override;

    QString baseUrl() const { return m_baseUrl; }
    const HttpTimeouts &timeouts() const { return m_timeouts; }

    // Throws HttpError. The body is read whole unless the request asks for headers only.
    QCoro::Task<HttpResponse> get(HttpRequest request);

    // GET of a path below the base address, decoded as JSON; a body that is not JSON is an
    // HttpError of kind Other.
    QCoro::Task<JsonResponse> getJson(QString path, QueryItems query = {});

    // Ends every transfer under way; their callers get HttpError::Kind::Cancelled.
    void cancelAll();

    // The JSON value of a body of any kind (object, array or scalar), or nullopt when the body
    // is not one JSON value.
    static std::optional<QJsonValue> decodeJson(const QByteArray &body);

private:
    QUrl urlFor(const HttpRequest &request) const;

    QString m_baseUrl;
    QString m_userAgent;
    HttpTimeouts m_timeouts;
    QNetworkAccessManager *m_nam;
};

} // namespace velmo
