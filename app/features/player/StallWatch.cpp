/*
 * Runs two single-shot timers side by side, and progress while running restarts both. The stalled
 * timer raises the flag; the failed timer lowers it, ends the watch and reports the failure.
 */
#include "features/player/StallWatch.h"

namespace velmo {

StallWatch::StallWatch(int stalledMs, int failedMs, QObject *parent)
    : QObject(parent)
{
    m_stalledTimer.setSingleShot(true);
    m_stalledTimer.setInterval(stalledMs);
    m_failedTimer.setSingleShot(true);
    m_failedTimer.setInterval(failedMs);
    connect(&m_stalledTimer, &QTimer::timeout, this, [this] { setStalled(true); });
    connect(&m_failedTimer, &QTimer::timeout, this, [this] {
        // Cleared before failed() goes out, so later progress is ignored until setRunning(true)
        // arms both timers again.
        m_running = false;
        m_stalledTimer.stop();
        setStalled(false);
        emit failed();
    });
}

void StallWatch::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    restart();
}

void StallWatch::progressed()
{
    if (m_running)
        restart();
}

void StallWatch::restart()
{
    setStalled(false);
    if (m_running) {
        m_stalledTimer.start();
        m_failedTimer.start();
    } else {
        m_stalledTimer.stop();
        m_failedTimer.stop();
    }
}

void StallWatch::setStalled(bool stalled)
{
    if (stalled == m_stalled)
        return;
    m_stalled = stalled;
    emit stalledChanged(stalled);
}

} // namespace velmo
