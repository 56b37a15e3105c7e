#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// The rows of one bulk write: one value, or NULL, for every parameter of
// the statement, row after row. Every value is copied once into one buffer;
// the connection binds them from there.
class BulkRows {
public:
    explicit BulkRows(int parameterCount = 0, qsizetype rowCapacity = 0, qsizetype byteCapacity = 0);

    // The next value of the current row (rows fill parameter by parameter).
    void appendValue(QByteArrayView value);
    void appendNull();

    int parameterCount() const { return m_parameterCount; }
    // Complete rows only.
    qsizetype rowCount() const;
    bool isNull(qsizetype row, int parameter) const { return at(row, parameter).size < 0; }
    QByteArrayView value(qsizetype row, int parameter) const;

private:
    struct Slot {
        qsizetype offset = 0;
        qsizetype size = -1;  // -1: NULL
    };

    const Slot &at(qsizetype row, int parameter) const
    {
        return m_slots[size_t(row * m_parameterCount + parameter)];
    }

    int m_parameterCount;
    QByteArray m_bytes;
    std::vector<Slot> m_slots;
};
