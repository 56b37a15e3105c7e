#pragma once

#include <QString>

// An error of the application's own domain, "SQLVexel": a numeric code and
// the message shown to the user. Thrown by value and caught by type, like the
// other error values of this code base.
struct AppError {
    static constexpr const char *domain = "SQLVexel";

    int code = 0;
    QString message;

    QString errorDescription() const { return message; }

    friend bool operator==(const AppError &, const AppError &) = default;
};
