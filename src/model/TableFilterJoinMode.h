#pragma once

#include "model/RawValue.h"

// How the rules of a table filter combine: every rule must hold, or any one.
enum class TableFilterJoinMode { and_, or_ };

template <>
struct RawValueTable<TableFilterJoinMode> {
    static constexpr std::pair<TableFilterJoinMode, const char *> values[] = {
        {TableFilterJoinMode::and_, "and"},
        {TableFilterJoinMode::or_, "or"},
    };
};
