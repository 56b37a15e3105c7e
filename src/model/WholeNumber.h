#pragma once

#include <QStringView>

#include <optional>

// The one rule by which whole numbers are read from server cell text and
// type parameters: an optional "+" or "-", then one or more ASCII digits,
// nothing else, and the value must fit a signed 64-bit integer. Anything
// else ("NULL", "", " 1", "1.0", "١") is no number.
std::optional<qint64> readWholeNumber(QStringView text);
