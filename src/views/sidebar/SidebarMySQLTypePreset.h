#pragma once

#include "model/RawValue.h"

// The first-column types the create-table sheet offers, in menu order; the
// raw value is both the menu title and the type text.
enum class SidebarMySQLTypePreset { bigintUnsigned, intUnsigned, varchar255, text, datetime, timestamp, decimal102, char36 };

template <>
struct RawValueTable<SidebarMySQLTypePreset> {
    static constexpr std::pair<SidebarMySQLTypePreset, const char *> values[] = {
        {SidebarMySQLTypePreset::bigintUnsigned, "BIGINT UNSIGNED"},
        {SidebarMySQLTypePreset::intUnsigned, "INT UNSIGNED"},
        {SidebarMySQLTypePreset::varchar255, "VARCHAR(255)"},
        {SidebarMySQLTypePreset::text, "TEXT"},
        {SidebarMySQLTypePreset::datetime, "DATETIME"},
        {SidebarMySQLTypePreset::timestamp, "TIMESTAMP"},
        {SidebarMySQLTypePreset::decimal102, "DECIMAL(10,2)"},
        {SidebarMySQLTypePreset::char36, "CHAR(36)"},
    };
};
