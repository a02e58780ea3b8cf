#pragma once

#include "core/api/HttpError.h"
#include "core/api/HttpResponseParser.h"
#include "core/api/TransferPhases.h"
#include "core/util/DeleteLater.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <coroutine>
#include <optional>

namespace velmo {

// Where a connection goes: one origin.
struct HttpEndpoint {
    QString host;
    quint16 port = 0;
    bool tls = false;

    // "https://host:port", the key under which idle connections wait.
    QString key() const;
};

// One request and its answer on one connection: connects (or takes an idle connection that is
// still open), writes the request, and reads the answer while the stage timers run. Awaited
// once; settles exactly once, as done or failed.
class HttpExchange : public QObject {
    Q_OBJECT

public:
    // `idle` is an open connection to `endpoint` to use instead of a new one (may be null).
    HttpExchange(HttpEndpoint endpoint, QByteArray request, const HttpTimeouts &timeouts,
        LaterPtr<QTcpSocket> idle, QObject *parent = nullptr);
    ~HttpExchange() override;

    HttpResponseParser &response() { return m_response; }
    void start();
    // Ends the transfer; the waiting coroutine resumes with the kind Cancelled.
    void cancel();
    // Ends the transfer without resuming anyone: whoever waits is going away.
    void abandon();

    bool isSettled() const { return m_settled; }
    // Set when the transfer failed; the answer is complete otherwise.
    std::optional<HttpError::Kind> failure() const { return m_failure; }
    QString failureDetail() const { return m_detail; }
    bool usedIdleConnection() const { return m_usedIdle; }
    // Some byte of the answer arrived before the end.
    bool answerStarted() const { return m_answerStarted; }
    // The connection, if the answer left it able to carry the next request.
    LaterPtr<QTcpSocket> takeReusableConnection();

    struct Awaiter {
        HttpExchange *exchange;
        bool await_ready() const noexcept { return exchange->m_settled; }
        void await_suspend(std::coroutine_handle<> waiter) { exchange->m_waiter = waiter; }
        void await_resume() const noexcept { }
    };
    Awaiter operator co_await() { return Awaiter { this }; }

private:
    void connectionReady();
    void readAnswer();
    void socketFailed(QAbstractSocket::SocketError error);
    void settle(std::optional<HttpError::Kind> failure, const QString &detail = {});

    const HttpEndpoint m_endpoint;
    const QByteArray m_request;
    TransferPhases m_phases;
    HttpResponseParser m_response;
    LaterPtr<QTcpSocket> m_socket;
    qint64 m_written = 0;
    bool m_usedIdle = false;
    bool m_certificateRejected = false;
    bool m_answerStarted = false;
    bool m_settled = false;
    std::optional<HttpError::Kind> m_failure;
    QString m_detail;
    std::coroutine_handle<> m_waiter;
};

} // namespace velmo
