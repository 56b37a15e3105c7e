#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

// Runs a coroutine to its end in a nested event loop and keeps its value or
// its error, so a test can look at either (QCoro::waitFor alone never returns
// when the awaited task throws).
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};

template <>
struct Outcome<void> {
    bool finished = false;
    std::exception_ptr error;
};

namespace OutcomeDetail {
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T> &outcome)
{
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
}
}

template <typename T>
Outcome<T> runToEnd(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    QCoro::waitFor(OutcomeDetail::capture(std::move(task), outcome));
    return outcome;
}

// The error of an outcome as the type the test expects; empty when it failed
// otherwise or did not fail.
template <typename Error, typename T>
std::optional<Error> errorAs(const Outcome<T> &outcome)
{
    if (!outcome.error)
        return std::nullopt;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const Error &error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
}
