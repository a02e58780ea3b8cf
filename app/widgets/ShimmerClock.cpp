/*
 * Counts its users and runs the timer only between the first join and the last leave.
 */
#include "widgets/ShimmerClock.h"

namespace velmo {

ShimmerClock::ShimmerClock(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kTickMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ShimmerClock::tick);
    m_clock.start();
}

void ShimmerClock::join()
{
    ++m_users;
    if (m_users == 1)
        m_timer.start();
    emit usersChanged();
}

void ShimmerClock::leave()
{
    if (m_users == 0)
        return;
    --m_users;
    if (m_users == 0)
        m_timer.stop();
    emit usersChanged();
}

void ShimmerClock::tick()
{
    // Follows elapsed time, not a tick count, so late ticks do not slow the sweep: 1750 ms gives
    // 350 / 1400 = 0.25.
    m_phase = qreal(m_clock.elapsed() % kSweepMs) / kSweepMs;
    emit phaseChanged();
}

} // namespace velmo
