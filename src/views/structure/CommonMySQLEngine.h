#pragma once

#include "model/RawValue.h"

#include <QStringList>

// The storage engines the table options offer, in their menu order; the raw
// value is the engine's name as the server takes it.
enum class CommonMySQLEngine { innoDB, myISAM, memory, csv, archive };

template <>
struct RawValueTable<CommonMySQLEngine> {
    static constexpr std::pair<CommonMySQLEngine, const char *> values[] = {
        {CommonMySQLEngine::innoDB, "InnoDB"},
        {CommonMySQLEngine::myISAM, "MyISAM"},
        {CommonMySQLEngine::memory, "MEMORY"},
        {CommonMySQLEngine::csv, "CSV"},
        {CommonMySQLEngine::archive, "ARCHIVE"},
    };
};
