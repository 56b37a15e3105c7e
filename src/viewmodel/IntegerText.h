#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Whole numbers as a user types them: an optional sign, then ASCII digits,
// nothing else. Pure functions, any thread.

// Whether the text is such a number within the signed 64-bit range.
bool readsAsSignedInteger(const QString &text);
// The text's value within the unsigned 64-bit range ("-0" is 0); none
// when it is no such number.
std::optional<std::uint64_t> unsignedInteger(const QString &text);
// A BIT value is compared and written as a number (a quoted '5' is the
// byte 0x35): the decimal number the trimmed text reads as by the rule
// above ("+5" is 5, "-0" is 0); none when it is no such number.
std::optional<QString> bitNumber(const QString &value);
