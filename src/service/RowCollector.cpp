#include "service/RowCollector.h"

#include "service/Utf8Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

QByteArray bitValueText(QByteArrayView bytes)
{
    quint64 value = 0;
    for (const char byte : bytes)
        value = (value << 8) | quint8(byte);
    return QByteArray::number(value);
}

// The shortest text of the FLOAT that the DOUBLE text holds exactly (the
// value of CAST(float AS DOUBLE)) which, read as a DOUBLE and then stored as
// a FLOAT as the server does, gives the same FLOAT; the DOUBLE text itself
// where the shorter one would not. The server refuses a DOUBLE beyond
// ±FLT_MAX for a FLOAT column (strict mode), so the shortest text of FLT_MAX
// itself, 3.4028235e+38, which lies beyond it, is not written either.
QByteArray singlePrecisionText(QByteArrayView doubleText)
{
    double value = 0;
    const auto [end, failed] = std::from_chars(doubleText.begin(), doubleText.end(), value);
    const float single = float(value);
    if (failed != std::errc() || end != doubleText.end() || double(single) != value)
        return doubleText.toByteArray();
    std::array<char, 32> digits{};
    const char *written = std::to_chars(digits.begin(), digits.end(), single).ptr;
    double readBack = 0;
    std::from_chars(digits.data(), written, readBack);
    if (float(readBack) != single || std::abs(readBack) > double(std::numeric_limits<float>::max()))
        return doubleText.toByteArray();
    return QByteArray(digits.data(), written - digits.data());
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
        else if (singlePrecisionColumns.value(i))
            rows.appendCell(singlePrecisionText(value));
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
    roundedColumns.clear();
    for (const ResultColumn &column : columns) {
        columnOrigins.append(column.origin);
        byteColumns.append(column.holdsBytes);
        roundedColumns.append(column.typeCode == ResultRow::floatTypeCode);
    }
}
