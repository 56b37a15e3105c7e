#pragma once

#include "model/ResultColumnOrigin.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// A column of a result as the server describes it.
struct ResultColumn {
    QString name;  // the alias where the statement gives one
    int typeCode = 0;  // the protocol type (16 is BIT)
    // Whether its values are bytes rather than text: a binary string, a BLOB
    // or a spatial value.
    bool holdsBytes = false;
    ResultColumnOrigin origin;
};

// One row as the client library hands it over: valid only during the row
// handler's call, so a handler copies what it keeps.
class ResultRow
{
public:
    static constexpr int floatTypeCode = 4;
    static constexpr int bitTypeCode = 16;

    ResultRow(const QList<ResultColumn> &columns, const char *const *values,
              const unsigned long *lengths)
        : m_columns(columns), m_values(values), m_lengths(lengths)
    {
    }

    qsizetype columnCount() const { return m_columns.size(); }
    const QList<ResultColumn> &columns() const { return m_columns; }
    // SQL NULL
    bool isNull(qsizetype column) const { return m_values[column] == nullptr; }
    // The value's bytes in text-protocol form; empty for NULL.
    QByteArrayView value(qsizetype column) const
    {
        return isNull(column) ? QByteArrayView()
                              : QByteArrayView(m_values[column], qsizetype(m_lengths[column]));
    }

private:
    const QList<ResultColumn> &m_columns;
    const char *const *m_values;
    const unsigned long *m_lengths;
};
