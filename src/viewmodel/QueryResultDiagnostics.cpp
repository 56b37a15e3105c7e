/*
 * Sums up a result as one bracketed text: its size, the lengths and line breaks of its cells, its
 * widest columns and the start of its SQL. One pass over the cells gathers the totals and each
 * column's maximum; the columns are then sorted by these maxima and the SQL is flattened and cut.
 * Nothing here masks the SQL, so the caller must have done so.
 */
#include "viewmodel/QueryResultDiagnostics.h"

#include "model/ListOrders.h"

#include <QStringList>

#include <tuple>

namespace {

// Code points of UTF-8 text: every byte but continuation bytes.
qint64 characterCount(QByteArrayView utf8)
{
    qint64 count = 0;
    // "é" is the bytes C3 A9: C3 counts, A9 masks to 80 and does not, giving 1.
    for (const char byte : utf8)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

}

QString queryResultDiagnostics(const QStringList &columns, const ResultRows &rows, QStringView maskedSQL)
{
    qint64 totalCells = 0;
    qint64 totalLength = 0;
    qint64 multiline = 0;
    qint64 over240 = 0;
    qint64 over1000 = 0;
    qint64 longest = 0;
    QString longestColumn;
    // Stays -1, with an empty column name, when no cell holds a character.
    qint64 longestRow = -1;
    QList<qint64> columnMaximum(columns.size(), 0);
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        const qsizetype cells = rows.cellCount(row);
        totalCells += cells;
        for (qsizetype column = 0; column < cells; ++column) {
            const QByteArrayView cell = rows.cellBytes(row, column);
            const qint64 length = characterCount(cell);
            totalLength += length;
            // A cell counts once, however many breaks it holds.
            if (cell.contains('\n') || cell.contains('\r'))
                ++multiline;
            // The two counts overlap: a cell of 1200 characters is in both.
            if (length > 240)
                ++over240;
            if (length > 1000)
                ++over1000;
            // A row may have more cells than there are column names; the extra ones enter the
            // totals but no column's maximum.
            if (column < columnMaximum.size())
                columnMaximum[column] = std::max(columnMaximum[column], length);
            // Strictly greater, so the first of equally long cells is kept.
            if (length > longest) {
                longest = length;
                // Rows and columns count from 0: an unnamed third cell is "column_2".
                longestColumn = column < columns.size() ? columns[column] : QStringLiteral("column_%1").arg(column);
                longestRow = row;
            }
        }
    }
    QList<std::tuple<qint64, QString, qint64>> maxima;
    for (qsizetype column = 0; column < columns.size(); ++column)
        maxima.append({column, columns[column], columnMaximum[column]});
    sortColumnLengthsDescending(maxima);
    QStringList top;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, maxima.size()); ++i)
        top.append(std::get<1>(maxima[i]) + u'=' + QString::number(std::get<2>(maxima[i])));

    QString sql = maskedSQL.toString();
    // Each break becomes a space, so CR LF leaves two.
    sql.replace(u'\n', u' ').replace(u'\r', u' ');
    // Trimmed before the cut, so leading blanks use up none of the 180 UTF-16 units.
    sql = sql.trimmed().left(180);
    // A result without cells averages 0.0 instead of dividing by zero.
    const double average = totalCells > 0 ? double(totalLength) / double(totalCells) : 0.0;
    const auto number = [](qint64 value) { return QString::number(value); };
    // Concatenated, not arg(): the SQL may hold "%1".
    return QStringLiteral("Query result diagnostics [rows=") + number(rows.rowCount())
        + QStringLiteral(", columns=") + number(columns.size()) + QStringLiteral(", totalCells=") + number(totalCells)
        + QStringLiteral(", avgCellLength=") + QString::asprintf("%.1f", average)
        + QStringLiteral(", longestCellLength=") + number(longest) + QStringLiteral(", longestCellColumn=")
        + longestColumn + QStringLiteral(", longestCellRow=") + number(longestRow)
        + QStringLiteral(", multilineCells=") + number(multiline) + QStringLiteral(", cellsOver240=")
        + number(over240) + QStringLiteral(", cellsOver1000=") + number(over1000)
        + QStringLiteral(", topColumnMaxLengths=") + top.join(QStringLiteral(", ")) + QStringLiteral(", sql=") + sql
        + u']';
}
