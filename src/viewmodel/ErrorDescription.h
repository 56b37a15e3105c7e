#pragma once

#include <QString>

#include <exception>

// The user-facing text of an error an operation caught: the service's errors
// and every std::exception by what(), the model's error values by their
// errorDescription().
QString describeError(const std::exception_ptr &error);
