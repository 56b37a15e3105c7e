#pragma once

#include "service/BulkRows.h"

#include <mysql.h>

#include <vector>

// The client library's parameter bindings for a bulk write of rows, column
// by column: for every parameter the rows' pointers, lengths and NULL
// markers, each value sent as text. Points into rows, which must outlive it.
class BulkBinding {
public:
    explicit BulkBinding(const BulkRows &rows);
    BulkBinding(BulkBinding &&) = default;

    MYSQL_BIND *binds() { return m_binds.data(); }
    unsigned parameterCount() const { return unsigned(m_binds.size()); }
    unsigned rowCount() const { return m_rowCount; }

private:
    struct ParameterArrays {
        std::vector<const char *> values;
        std::vector<unsigned long> lengths;
        std::vector<char> indicators;
    };

    unsigned m_rowCount;
    std::vector<ParameterArrays> m_arrays;
    std::vector<MYSQL_BIND> m_binds;
};
