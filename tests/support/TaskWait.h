#pragma once

#include "viewmodel/Attempt.h"

#include <QCoroTask>

#include <exception>
#include <type_traits>
#include <utility>

// Runs an event loop until the task is done and gives its result, or throws
// its exception. QCoro::waitFor (Debian's QCoro 0.8) never returns from a
// task that throws, so a test or a benchmark runner waiting with it would
// hang until ctest's limit instead of failing with the error.
template <typename T>
T waitForTask(QCoro::Task<T> &&task)
{
    Attempt<T> outcome = QCoro::waitFor(attempt(std::move(task)));
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}
