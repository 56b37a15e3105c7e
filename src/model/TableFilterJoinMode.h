#pragma once

#include "model/RawValue.h"

#include <QString>

// How the rules of a table filter combine: every rule must hold, or any one.
enum class TableFilterJoinMode { and_, or_ };

template <>
struct RawValueTable<TableFilterJoinMode> {
    static constexpr std::pair<TableFilterJoinMode, const char *> values[] = {
        {TableFilterJoinMode::and_, "and"},
        {TableFilterJoinMode::or_, "or"},
    };
};

// The join mode's name wherever the user sees it: "Match All" or "Match Any".
QString tableFilterJoinModeLabel(TableFilterJoinMode mode);
