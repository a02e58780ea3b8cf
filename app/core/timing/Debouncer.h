#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace velmo {

// One pending action that a newer one replaces: it runs once the delay has passed without another
// schedule(). Screens use the timer below; tests put in one they fire by hand.
class Debouncer {
public:
    virtual ~Debouncer() = default;
    virtual void schedule(std::chrono::milliseconds delay, std::function<void()> action) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

class TimerDebouncer : public Debouncer {
public:
    TimerDebouncer();
    void schedule(std::chrono::milliseconds delay, std::function<void()> action) override;
    void cancel() override;
    bool isPending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};

} // namespace velmo
