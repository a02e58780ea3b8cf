#include "core/api/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <qcoronetworkreply.h>

#include <memory>

namespace velmo {

namespace {

QString describe(HttpError::Kind kind, const QString &detail, int status)
{
    QString text = QString::fromLatin1(HttpError::kindName(kind));
    if (status != 0)
        text += QStringLiteral(" (%1)").arg(status);
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return text;
}

HttpError::Kind kindOf(QNetworkReply::NetworkError error, bool certificateRejected)
{
    using K = HttpError::Kind;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return K::ConnectionError;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return K::ConnectionTimeout;
    case QNetworkReply::SslHandshakeFailedError:
        // A handshake can also fail for reasons other than the peer's certificate.
        return certificateRejected ? K::BadCertificate : K::ConnectionError;
    case QNetworkReply::OperationCanceledError:
        return K::Cancelled;
    default:
        return K::Other;
    }
}

bool isFollowedRedirect(QNetworkReply *reply, int status)
{
    return status >= 300 && status < 400 && status != 304
        && reply->hasRawHeader(QByteArrayLiteral("Location"));
}

// What one transfer learned along the way; lives as a child of its reply so that late signals
// never reach a finished coroutine.
class Transfer : public QObject {
public:
    Transfer(QNetworkReply *reply, const HttpTimeouts &timeouts, bool headersOnly)
        : QObject(reply)
        , phases(timeouts, this)
    {
        connect(&phases, &TransferPhases::expired, this, [this, reply](HttpError::Kind kind) {
            expired = kind;
            reply->abort();
        });
        connect(reply, &QNetworkReply::socketStartedConnecting, this,
            [this] { phases.socketConnecting(); });
        connect(reply, &QNetworkReply::encrypted, this, [this] { phases.encrypted(); });
        connect(reply, &QNetworkReply::requestSent, this, [this] { phases.requestSent(); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { phases.progress(); });
        connect(reply, &QNetworkReply::downloadProgress, this, [this] { phases.progress(); });
        connect(reply, &QNetworkReply::sslErrors, this, [this] { certificateRejected = true; });
        connect(reply, &QNetworkReply::finished, this, [this] { phases.finish(); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, headersOnly] {
            phases.progress();
            if (!headersOnly || stoppedAtHeaders)
                return;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The manager follows this one by itself; the headers that count come later.
            if (isFollowedRedirect(reply, status))
                return;
            stoppedAtHeaders = true;
            phases.finish();
            // Not from inside the reply's own signal: for an error status the reply is still
            // reporting that error, and ending it now would report a second one.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        });
        phases.start();
    }

    TransferPhases phases;
    std::optional<HttpError::Kind> expired;
    bool certificateRejected = false;
    bool stoppedAtHeaders = false;
};

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

HttpError::HttpError(Kind kind, const QString &detail, int status)
    : std::runtime_error(describe(kind, detail, status).toStdString())
    , m_kind(kind)
    , m_status(status)
{
}

const char *HttpError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::ConnectionTimeout:
        return "connection timeout";
    case Kind::SendTimeout:
        return "send timeout";
    case Kind::ReceiveTimeout:
        return "receive timeout";
    case Kind::BadCertificate:
        return "bad certificate";
    case Kind::BadResponse:
        return "bad response";
    case Kind::Cancelled:
        return "cancelled";
    case Kind::ConnectionError:
        return "connection error";
    case Kind::Other:
        return "other";
    }
    return "other";
}

TransferPhases::TransferPhases(const HttpTimeouts &timeouts, QObject *parent)
    : QObject(parent)
    , m_timeouts(timeouts)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const Phase ran = m_phase;
        m_phase = Phase::Finished;
        switch (ran) {
        case Phase::Connecting:
            emit expired(HttpError::Kind::ConnectionTimeout);
            break;
        case Phase::Sending:
            emit expired(HttpError::Kind::SendTimeout);
            break;
        case Phase::Receiving:
            emit expired(HttpError::Kind::ReceiveTimeout);
            break;
        case Phase::Finished:
            break;
        }
    });
}

void TransferPhases::start()
{
    enter(Phase::Connecting);
}

void TransferPhases::socketConnecting()
{
    if (m_phase != Phase::Finished)
        enter(Phase::Connecting);
}

void TransferPhases::encrypted()
{
    if (m_phase == Phase::Connecting)
        enter(Phase::Sending);
}

void TransferPhases::requestSent()
{
    if (m_phase != Phase::Finished)
        enter(Phase::Receiving);
}

void TransferPhases::progress()
{
    if (m_phase != Phase::Finished)
        enter(Phase::Receiving);
}

void TransferPhases::finish()
{
    m_phase = Phase::Finished;
    m_timer.stop();
}

void TransferPhases::enter(Phase phase)
{
    m_phase = phase;
    switch (phase) {
    case Phase::Connecting:
        m_timer.start(m_timeouts.connect);
        break;
    case Phase::Sending:
        m_timer.start(m_timeouts.send);
        break;
    case Phase::Receiving:
        m_timer.start(m_timeouts.receive);
        break;
    case Phase::Finished:
        m_timer.stop();
        break;
    }
}

HttpClient::HttpClient(
    const QString &baseUrl, const QString &userAgent, const HttpTimeouts &timeouts, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_userAgent(userAgent)
    , m_timeouts(timeouts)
    , m_nam(new QNetworkAccessManager(this))
{
}

HttpClient::~HttpClient() = default;

QUrl HttpClient::urlFor(const HttpRequest &request) const
{
    const bool absolute = request.target.startsWith(QLatin1String("http://"))
        || request.target.startsWith(QLatin1String("https://"));
    QUrl url(absolute ? request.target : m_baseUrl + request.target);
    if (!request.query.isEmpty()) {
        QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
        for (const auto &[key, value] : request.query) {
            if (!query.isEmpty())
                query += '&';
            query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<HttpResponse> HttpClient::get(HttpRequest request)
{
    const QUrl url = urlFor(request);
    QNetworkRequest netRequest(url);
    netRequest.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    // The stage timers follow the HTTP/1 channel's progress signals.
    netRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto &[name, value] : request.headers)
        netRequest.setRawHeader(name, value);

    HttpTimeouts timeouts = m_timeouts;
    if (request.receiveTimeout)
        timeouts.receive = *request.receiveTimeout;

    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_nam->get(netRequest));
    const Transfer *transfer = new Transfer(reply.get(), timeouts, request.headersOnly);

    if (!reply->isFinished())
        co_await reply.get();

    const QString where = QStringLiteral("GET ") + url.toDisplayString();
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.isValid() ? statusValue.toInt() : 0;

    if (transfer->expired)
        throw HttpError(*transfer->expired, where);
    if (status != 0 && (status < 200 || status >= request.successBelow))
        throw HttpError(HttpError::Kind::BadResponse, where, status);
    if (transfer->stoppedAtHeaders)
        co_return HttpResponse { status, {} };
    if (reply->error() != QNetworkReply::NoError) {
        throw HttpError(kindOf(reply->error(), transfer->certificateRejected),
            where + QStringLiteral(": ") + reply->errorString());
    }
    if (status == 0)
        throw HttpError(HttpError::Kind::Other, where + QStringLiteral(": no HTTP answer"));
    co_return HttpResponse { status, reply->readAll() };
}

QCoro::Task<JsonResponse> HttpClient::getJson(QString path, QueryItems query)
{
    HttpRequest request;
    request.target = std::move(path);
    request.query = std::move(query);
    const QString target = request.target;
    HttpResponse response = co_await get(std::move(request));
    std::optional<QJsonValue> value = decodeJson(response.body);
    if (!value)
        throw HttpError(HttpError::Kind::Other, QStringLiteral("GET %1: not JSON").arg(target));
    co_return JsonResponse { *value, response.body };
}

void HttpClient::cancelAll()
{
    const auto replies = m_nam->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply *reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
}

std::optional<QJsonValue> HttpClient::decodeJson(const QByteArray &body)
{
    // The document parser takes only objects and arrays at the top; wrapping lets a lone
    // scalar through as well, and a body with more than one value shows up as extra elements.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray wrapper = document.array();
    if (wrapper.size() != 1)
        return std::nullopt;
    return wrapper.first();
}

} // namespace velmo
