/*
 * Appends CSV text to the inherited m_output. begin writes the header without a line end and
 * writeRow puts the LF before its row, so begin must run first and nothing is left for finish to
 * close.
 */
#include "viewmodel/CSVExportWriter.h"

void CSVExportWriter::appendField(QByteArray &out, QByteArrayView utf8)
{
    out += '"';
    qsizetype start = 0;
    // For a"b the loop appends a" and leaves start on the quote, so the tail "b writes it again,
    // giving "a""b". Searching bytes is enough because UTF-8 never uses the quote's byte inside a
    // longer character.
    for (qsizetype quote = utf8.indexOf('"'); quote >= 0; quote = utf8.indexOf('"', quote + 1)) {
        // Up to and including the quote, which the next piece writes again.
        out += utf8.sliced(start, quote + 1 - start);
        start = quote;
    }
    out += utf8.sliced(start);
    out += '"';
}

void CSVExportWriter::begin(const QStringList &columns)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            m_output += ',';
        appendField(m_output, columns[i].toUtf8());
    }
}

void CSVExportWriter::writeRow(const ResultRows &rows, qsizetype row)
{
    m_output += '\n';
    const qsizetype cells = rows.cellCount(row);
    for (qsizetype i = 0; i < cells; ++i) {
        if (i > 0)
            m_output += ',';
        if (rows.isNull(row, i)) {
            m_output += "NULL";
        } else if (writesBytes(i)) {
            m_output += "0x";
            appendHex(m_output, rows.cellBytes(row, i), bytesOf(i));
        } else {
            appendField(m_output, rows.cellBytes(row, i));
        }
    }
}
