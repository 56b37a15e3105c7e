#pragma once

#include "support/TaskWait.h"
#include "viewmodel/Attempt.h"

#include <QCoroTask>

#include <optional>

// Runs a coroutine to its end in a nested event loop and keeps its value or
// its error.
template <typename T>
Attempt<T> runToEnd(QCoro::Task<T> task)
{
    return waitForTask(attempt(std::move(task)));
}

// The error of an outcome as the type the test expects; none when it failed
// otherwise or did not fail.
template <typename Error, typename T>
std::optional<Error> errorAs(const Attempt<T> &outcome)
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
