/*
 * Carries one request over one socket and wakes the coroutine that awaits the result. `start()`
 * wires the socket's signals and then connects, or writes at once on an idle connection; incoming
 * bytes go to `m_response`, whose state decides when the answer is over. Success, socket errors,
 * timer expiry and cancelling all end in `settle()`, where the first call wins and later ones
 * return at once. Only after that can `takeReusableConnection()` hand the socket on.
 */
#include "core/api/HttpExchange.h"

#include <QSslSocket>

#include <utility>

namespace velmo {

namespace {

// The stage timers report their own kind through `expired`, so a timeout raised by the socket
// itself counts as a plain connection error here.
HttpError::Kind kindOf(QAbstractSocket::SocketError error, bool certificateRejected)
{
    using K = HttpError::Kind;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::TemporaryError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
        return K::ConnectionError;
    case QAbstractSocket::SslHandshakeFailedError:
        // A handshake can also fail for reasons other than the peer's certificate.
        return certificateRejected ? K::BadCertificate : K::ConnectionError;
    default:
        return K::Other;
    }
}

} // namespace

QString HttpEndpoint::key() const
{
    return (tls ? QStringLiteral("https://") : QStringLiteral("http://")) + host + QLatin1Char(':')
        + QString::number(port);
}

HttpExchange::HttpExchange(HttpEndpoint endpoint, QByteArray request, const HttpTimeouts &timeouts,
    LaterPtr<QTcpSocket> idle, QObject *parent)
    : QObject(parent)
    , m_endpoint(std::move(endpoint))
    , m_request(std::move(request))
    , m_phases(timeouts)
    , m_socket(std::move(idle))
    , m_usedIdle(m_socket != nullptr)
{
    connect(&m_phases, &TransferPhases::expired, this,
        [this](HttpError::Kind kind) { settle(kind, QStringLiteral("no progress in time")); });
}

HttpExchange::~HttpExchange()
{
    // Signals go first: `abort()` can emit `disconnected` at once, which would run
    // `socketFailed()` and resume the waiter from inside the destructor.
    if (m_socket && !m_settled) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void HttpExchange::start()
{
    m_phases.start();
    const bool idle = m_socket != nullptr;
    if (!idle) {
        if (m_endpoint.tls) {
            auto *tls = new QSslSocket;
            m_socket.reset(tls);
            // Nothing here ignores these errors, so Qt then fails the handshake; the flag lets
            // `kindOf()` tell that failure from other handshake failures.
            connect(tls, &QSslSocket::sslErrors, this, [this] { m_certificateRejected = true; });
            connect(tls, &QSslSocket::encrypted, this, &HttpExchange::connectionReady);
        } else {
            m_socket.reset(new QTcpSocket);
            connect(m_socket.get(), &QTcpSocket::connected, this, &HttpExchange::connectionReady);
        }
    }
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &HttpExchange::readAnswer);
    // A large request may leave in pieces: for 1000 bytes reported as 600 and then 400, the send
    // stage ends on the second signal.
    connect(m_socket.get(), &QTcpSocket::bytesWritten, this, [this](qint64 written) {
        m_written += written;
        if (m_written >= m_request.size())
            m_phases.requestSent();
    });
    connect(m_socket.get(), &QTcpSocket::errorOccurred, this, &HttpExchange::socketFailed);
    // A close may be reported both as an error and as a disconnect; whichever comes second finds
    // the exchange settled.
    connect(m_socket.get(), &QTcpSocket::disconnected, this,
        [this] { socketFailed(QAbstractSocket::RemoteHostClosedError); });

    if (idle) {
        connectionReady();
    } else if (m_endpoint.tls) {
        static_cast<QSslSocket *>(m_socket.get())
            ->connectToHostEncrypted(m_endpoint.host, m_endpoint.port);
    } else {
        m_socket->connectToHost(m_endpoint.host, m_endpoint.port);
    }
}

void HttpExchange::cancel()
{
    settle(HttpError::Kind::Cancelled, QStringLiteral("cancelled"));
}

void HttpExchange::abandon()
{
    // Must precede `settle()`, which resumes whatever handle it finds here.
    m_waiter = {};
    settle(HttpError::Kind::Cancelled, QStringLiteral("abandoned"));
}

LaterPtr<QTcpSocket> HttpExchange::takeReusableConnection()
{
    // `settle()` stopped listening to the socket, so a close since then went unnoticed; the state
    // check catches it.
    if (!m_settled || m_failure || !m_response.connectionReusable() || !m_socket
        || m_socket->state() != QAbstractSocket::ConnectedState)
        return nullptr;
    return std::move(m_socket);
}

void HttpExchange::connectionReady()
{
    if (m_settled)
        return;
    m_phases.connected();
    m_socket->write(m_request);
}

void HttpExchange::readAnswer()
{
    if (m_settled)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty())
        return;
    m_answerStarted = true;
    m_phases.progress();
    m_response.feed(bytes);
    // An answer that breaks the format settles as Other, while one cut off by a close becomes
    // ConnectionError in `socketFailed()`.
    if (m_response.state() == HttpResponseParser::State::Done)
        settle(std::nullopt);
    else if (m_response.state() == HttpResponseParser::State::Failed)
        settle(HttpError::Kind::Other, m_response.error());
}

void HttpExchange::socketFailed(QAbstractSocket::SocketError error)
{
    if (m_settled)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        // What arrived before the close may complete the answer.
        readAnswer();
        if (m_settled)
            return;
        // For a body without a length or chunks the close is the regular end, so the parser
        // decides whether this was success.
        m_response.closed();
        if (m_response.state() == HttpResponseParser::State::Done)
            settle(std::nullopt);
        else
            settle(HttpError::Kind::ConnectionError, m_response.error());
        return;
    }
    settle(kindOf(error, m_certificateRejected), m_socket->errorString());
}

void HttpExchange::settle(std::optional<HttpError::Kind> failure, const QString &detail)
{
    if (m_settled)
        return;
    // Set before the timers and the socket are touched, so a signal they raise cannot settle the
    // exchange again.
    m_settled = true;
    m_failure = failure;
    m_detail = detail;
    m_phases.finish();
    if (m_socket) {
        m_socket->disconnect(this);
        // A socket that survives this stays open in `m_socket` for `takeReusableConnection()`.
        if (failure || !m_response.connectionReusable())
            m_socket->abort();
    }
    // Last: the waiting coroutine may do anything, including dropping this exchange.
    if (std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
        waiter.resume();
}

} // namespace velmo
