/*
 * Packs all values into one byte buffer and finds them again through slots of offset and size,
 * numbered row by row.
 */
#include "service/BulkRows.h"

BulkRows::BulkRows(int parameterCount, qsizetype rowCapacity, qsizetype byteCapacity)
    : m_parameterCount(parameterCount)
{
    m_slots.reserve(size_t(rowCapacity * parameterCount));
    m_bytes.reserve(byteCapacity);
}

void BulkRows::appendValue(QByteArrayView value)
{
    // An offset, not a pointer: the buffer may move as it grows.
    m_slots.push_back(Slot{m_bytes.size(), value.size()});
    m_bytes.append(value);
}

void BulkRows::appendNull()
{
    m_slots.push_back(Slot{m_bytes.size(), -1});
}

qsizetype BulkRows::rowCount() const
{
    // Seven slots of three parameters are 2 rows.
    return m_parameterCount > 0 ? qsizetype(m_slots.size()) / m_parameterCount : 0;
}

QByteArrayView BulkRows::value(qsizetype row, int parameter) const
{
    const Slot &slot = at(row, parameter);
    return slot.size < 0 ? QByteArrayView() : QByteArrayView(m_bytes.constData() + slot.offset, slot.size);
}
