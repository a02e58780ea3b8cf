/*
 * Pairs a single-shot timer, which runs the given hide callback, with a one-time flag that
 * takePlayingReport() reads and clears in the same step.
 */
#include "features/player/ControlsAutoHide.h"

#include <utility>

namespace velmo {

ControlsAutoHide::ControlsAutoHide(int delayMs, std::function<void()> hide)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(hide));
}

void ControlsAutoHide::cancel()
{
    m_timer.stop();
    m_onPlay = false;
}

bool ControlsAutoHide::takePlayingReport()
{
    return std::exchange(m_onPlay, false);
}

} // namespace velmo
