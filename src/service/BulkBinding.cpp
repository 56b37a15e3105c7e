/*
 * Turns rows stored one after another into one array of pointers, lengths and NULL markers per
 * parameter, the column-wise layout that a bulk execute reads.
 */
#include "service/BulkBinding.h"

BulkBinding::BulkBinding(const BulkRows &rows)
    : m_rowCount(unsigned(rows.rowCount()))
    , m_arrays(size_t(rows.parameterCount()))
    , m_binds(size_t(rows.parameterCount()), MYSQL_BIND{})
{
    for (int p = 0; p < rows.parameterCount(); ++p) {
        ParameterArrays &array = m_arrays[size_t(p)];
        // Sized once, before the addresses are taken below: resizing later would leave the bind
        // pointing at freed memory.
        array.values.resize(m_rowCount);
        array.lengths.resize(m_rowCount);
        array.indicators.resize(m_rowCount, STMT_INDICATOR_NONE);
        for (unsigned row = 0; row < m_rowCount; ++row) {
            if (rows.isNull(row, p)) {
                // The pointer stays null and the length 0; the marker alone says NULL.
                array.indicators[row] = STMT_INDICATOR_NULL;
                continue;
            }
            const QByteArrayView value = rows.value(row, p);
            array.values[row] = value.data();
            array.lengths[row] = static_cast<unsigned long>(value.size());
        }
        MYSQL_BIND &bind = m_binds[size_t(p)];
        bind.buffer_type = MYSQL_TYPE_STRING;
        bind.buffer = array.values.data();
        bind.length = array.lengths.data();
        bind.u.indicator = array.indicators.data();
    }
}
