#pragma once

#include "model/RawValue.h"

#include <QString>

#include <optional>

// The expression defaults the editor's "Common Expressions" menu offers.
enum class MySQLDefaultExpressionPreset { currentTimestamp, now, currentDate, currentTime, localTimestamp, uuid, utcTimestamp };

template <>
struct RawValueTable<MySQLDefaultExpressionPreset> {
    static constexpr std::pair<MySQLDefaultExpressionPreset, const char *> values[] = {
        {MySQLDefaultExpressionPreset::currentTimestamp, "CURRENT_TIMESTAMP"},
        {MySQLDefaultExpressionPreset::now, "NOW()"},
        {MySQLDefaultExpressionPreset::currentDate, "CURRENT_DATE"},
        {MySQLDefaultExpressionPreset::currentTime, "CURRENT_TIME"},
        {MySQLDefaultExpressionPreset::localTimestamp, "LOCALTIMESTAMP"},
        {MySQLDefaultExpressionPreset::uuid, "UUID()"},
        {MySQLDefaultExpressionPreset::utcTimestamp, "UTC_TIMESTAMP()"},
    };
};

// Whether the trimmed text is one of the presets, letter case aside.
bool isExpressionDefault(const std::optional<QString> &text);
