#pragma once

#include "core/api/HttpError.h"

#include <QObject>
#include <QTimer>

#include <chrono>

namespace velmo {

struct HttpTimeouts {
    // Until the connection is usable (TCP, and for https the TLS handshake).
    std::chrono::milliseconds connect { 10000 };
    // From a usable connection until the request has been handed over.
    std::chrono::milliseconds send { 10000 };
    // Longest wait for the next sign of the answer (head or body bytes).
    std::chrono::milliseconds receive { 18000 };
    // The whole transfer, however steadily bytes arrive: a trickle must end too. Running out
    // counts as a receive timeout, the kind the retry rule already knows.
    std::chrono::milliseconds whole { 45000 };
};

// Bounds each stage of one transfer with its own timer and reports which one ran out:
// connecting (TCP, and for https the TLS handshake), sending the request, and receiving, where
// every sign of the answer (head or body bytes) restarts the wait. A deadline for the whole
// transfer runs beside them.
class TransferPhases : public QObject {
    Q_OBJECT

public:
    enum class Phase { Connecting, Sending, Receiving, Finished };

    explicit TransferPhases(const HttpTimeouts &timeouts, QObject *parent = nullptr);

    Phase phase() const { return m_phase; }

    void start();
    // The connection is usable (connected, and encrypted for https); the request goes out next.
    void connected();
    void requestSent();
    // Head or body bytes arrived.
    void progress();
    void finish();

signals:
    void expired(velmo::HttpError::Kind kind);

private:
    void enter(Phase phase);

    HttpTimeouts m_timeouts;
    Phase m_phase = Phase::Connecting;
    QTimer m_timer;
    QTimer m_deadline;
};

} // namespace velmo
