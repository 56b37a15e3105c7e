#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

// The outcome of an awaited task kept as a value: its result or its error.
// Operations that must look at their own state after a co_await (is the
// view model still there?) before they may handle a failure await this.
template <typename T>
struct Attempt {
    std::optional<T> value;
    std::exception_ptr error;
};

template <>
struct Attempt<void> {
    bool finished = false;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> task)
{
    Attempt<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome.finished = true;
        } else {
            outcome.value = co_await task;
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}
