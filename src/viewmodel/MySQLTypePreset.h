/*
 * Pairs each column type preset with its SQL type text through a specialization of RawValueTable.
 */
#pragma once

#include "model/RawValue.h"

// The column types the editor's type menu offers, in menu order; the raw
// value is the type text.
enum class MySQLTypePreset {
    // int, double and bool are C++ keywords, hence the trailing underscores.
    tinyInt, int_, bigInt, decimal, double_, varchar, text, longText, date, dateTime, timestamp, bool_, json, blob
};

template <>
struct RawValueTable<MySQLTypePreset> {
    // A new preset needs its own entry here: the compiler does not check that the table covers the
    // enum.
    static constexpr std::pair<MySQLTypePreset, const char *> values[] = {
        {MySQLTypePreset::tinyInt, "TINYINT"},
        {MySQLTypePreset::int_, "INT"},
        {MySQLTypePreset::bigInt, "BIGINT"},
        {MySQLTypePreset::decimal, "DECIMAL(10,2)"},
        {MySQLTypePreset::double_, "DOUBLE"},
        {MySQLTypePreset::varchar, "VARCHAR(255)"},
        {MySQLTypePreset::text, "TEXT"},
        {MySQLTypePreset::longText, "LONGTEXT"},
        {MySQLTypePreset::date, "DATE"},
        {MySQLTypePreset::dateTime, "DATETIME"},
        {MySQLTypePreset::timestamp, "TIMESTAMP"},
        {MySQLTypePreset::bool_, "BOOLEAN"},
        {MySQLTypePreset::json, "JSON"},
        {MySQLTypePreset::blob, "BLOB"},
    };
};
