#pragma once

#include <memory>

// Handle of a background task that runs on the main thread as a coroutine.
// Cancelling only raises a flag: the coroutine checks isCancelled() after each
// co_await and stops there. Copies share the flag; handles compare by identity.
class TaskHandle {
public:
    TaskHandle() : m_state(std::make_shared<State>()) {}

    void cancel() const { m_state->cancelled = true; }
    bool isCancelled() const { return m_state->cancelled; }

    friend bool operator==(const TaskHandle &a, const TaskHandle &b) { return a.m_state == b.m_state; }

private:
    struct State {
        bool cancelled = false;
    };
    std::shared_ptr<State> m_state;
};
