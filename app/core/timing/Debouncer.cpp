#include "core/timing/Debouncer.h"

namespace velmo {

TimerDebouncer::TimerDebouncer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The action may schedule again; it must not run over its own replacement.
        const std::function<void()> action = std::exchange(m_action, {});
        if (action)
            action();
    });
}

void TimerDebouncer::schedule(std::chrono::milliseconds delay, std::function<void()> action)
{
    m_action = std::move(action);
    m_timer.start(delay);
}

void TimerDebouncer::cancel()
{
    m_timer.stop();
    m_action = {};
}

} // namespace velmo
