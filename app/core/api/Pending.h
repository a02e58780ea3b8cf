#pragma once

// One result that several coroutines wait for: the first request for a key produces it, every
// later caller for the same key awaits the same value or the same exception.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmo {

template<typename T>
class Pending {
public:
    bool isDone() const { return m_state->value.has_value() || m_state->error; }

    void resolve(T value)
    {
        m_state->value = std::move(value);
        wake();
    }

    void fail(std::exception_ptr error)
    {
        m_state->error = std::move(error);
        wake();
    }

    bool sameAs(const Pending &other) const { return m_state == other.m_state; }

    // Awaitable: resumes on the thread that settles the result, right after it is settled.
    bool await_ready() const noexcept { return isDone(); }
    void await_suspend(std::coroutine_handle<> waiter) { m_state->waiters.push_back(waiter); }
    T await_resume() const
    {
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        return *m_state->value;
    }

private:
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    void wake()
    {
        // A resumed waiter may start new work on this state's key; take the list first.
        std::vector<std::coroutine_handle<>> waiters = std::exchange(m_state->waiters, {});
        const std::shared_ptr<State> keepAlive = m_state;
        for (std::coroutine_handle<> waiter : waiters)
            waiter.resume();
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace velmo
