/*
 * Runs two single-shot timers over one transfer: one re-armed for each stage, one for the whole.
 * start() arms both; connected(), requestSent() and progress() move the stage on, and finish()
 * stops both. Whichever runs out first stops the other before emitting expired, so one run reports
 * at most one timeout.
 */
#include "core/api/TransferPhases.h"

namespace velmo {

TransferPhases::TransferPhases(const HttpTimeouts &timeouts, QObject *parent)
    : QObject(parent)
    , m_timeouts(timeouts)
{
    m_timer.setSingleShot(true);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::Finished)
            return;
        m_phase = Phase::Finished;
        m_timer.stop();
        emit expired(HttpError::Kind::ReceiveTimeout);
    });
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const Phase ran = m_phase;
        // Finished is set before the signal goes out, so a slot that calls progress() or
        // requestSent() cannot re-arm the timer; the stage that ran out is kept in a local for the
        // switch.
        m_phase = Phase::Finished;
        m_deadline.stop();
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
    m_deadline.start(m_timeouts.whole);
    enter(Phase::Connecting);
}

void TransferPhases::connected()
{
    // A late or repeated call is ignored, so it cannot pull a receiving transfer back to the
    // sending limit.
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
    m_deadline.stop();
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

} // namespace velmo
