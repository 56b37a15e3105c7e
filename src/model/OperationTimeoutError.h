#pragma once

#include <QString>

// Thrown by an operation raced against a time limit when the limit passes
// first. Errors in this code base are plain values thrown by value and caught
// by type; each says what went wrong through errorDescription().
struct OperationTimeoutError {
    QString operation;  // as the caller names it ("Connection")
    double seconds = 0;

    // "Connection timed out after 12 seconds." (whole seconds, fraction dropped)
    QString errorDescription() const;
};
