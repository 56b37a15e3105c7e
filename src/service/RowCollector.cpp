#include "service/RowCollector.h"

#include "service/Utf8Text.h"

namespace {

QByteArray bitValueText(QByteArrayView bytes)
{
    quint64 value = 0;
    for (const char byte : bytes)
        value = (value << 8) | quint8(byte);
    return QByteArray::number(value);
}

}

void RowCollector::append(const ResultRow &row)
{
    if (columnNames.isEmpty()) {
        columnNames.reserve(row.columnCount());
        for (const ResultColumn &column : row.columns())
            columnNames.append(column.name);
        columnOrigins.clear();
        noteColumns(row.columns());
    }
    rows.beginRow();
    for (qsizetype i = 0; i < row.columnCount(); ++i) {
        if (row.isNull(i)) {
            rows.appendNull();
            continue;
        }
        const QByteArrayView value = row.value(i);
        const ResultColumn &column = row.columns()[i];
        if (column.typeCode == ResultRow::bitTypeCode)
            rows.appendCell(bitValueText(value));
        else if (column.holdsBytes || isValidUtf8(value))
            rows.appendCell(value);
        else
            rows.appendCell(repairedUtf8(value));
    }
}

void RowCollector::noteColumns(const QList<ResultColumn> &columns)
{
    if (!columnOrigins.isEmpty())
        return;
    columnOrigins.reserve(columns.size());
    byteColumns.clear();
    for (const ResultColumn &column : columns) {
        columnOrigins.append(column.origin);
        byteColumns.append(column.holdsBytes);
    }
}
