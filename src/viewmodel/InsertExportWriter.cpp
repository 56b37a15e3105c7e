/*
 * Writes result rows as SQL INSERT statements in two stages. begin() picks a form for each column
 * and builds the shared statement prefix; writeRow() then appends that prefix and the values,
 * spelling each by its column's form and its own bytes. Rows rely on the positions and forms
 * begin() stored, so it has to run first.
 */
#include "viewmodel/InsertExportWriter.h"

#include "viewmodel/ExportErrors.h"
#include "viewmodel/TableCopyColumns.h"

#include <algorithm>

namespace {

bool isDigits(QByteArrayView text)
{
    // all_of holds for an empty range, so without the first test an empty BIT cell would be
    // written as no value at all.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Bytes a quoted literal cannot carry alike through every SQL mode and the
// command-line client.
bool needsBytesForm(QByteArrayView text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise compare
        // as negative and count as control characters.
        return c == '\\' || (quint8(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7f;
    });
}

}

InsertExportWriter::InsertExportWriter(SidebarItem target, QList<ColumnInfo> structure, SQLQuoting quoting)
    : m_target(std::move(target)), m_structure(std::move(structure)), m_quoting(quoting)
{
}

void InsertExportWriter::begin(const QStringList &columns)
{
    if (columns.isEmpty())
        throw ExportErrors::noColumns();
    QStringList quoted;
    m_forms.clear();
    m_written.clear();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ColumnInfo *column = columnNamed(m_structure, columns[i]);
        Form form = Form::text;
        if (column && column->typeBaseName() == QLatin1String("bit"))
            form = Form::bitNumber;
        else if (writesBytes(i))
            form = Form::bytes;
        // Appended before the generated check so that m_forms stays indexed by result position:
        // with the second of three columns generated, m_written holds 0 and 2 while m_forms has
        // three entries.
        m_forms.append(form);
        if (column && TableCopyColumns::isGenerated(*column))
            continue;
        quoted.append(quoteIdentifier(columns[i]));
        m_written.append(i);
    }
    if (m_written.isEmpty())
        throw ExportErrors::noColumns();
    m_prefix = (QStringLiteral("INSERT INTO ") + qualifiedTableName(m_target.database, m_target.name)
                + QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ("))
                   .toUtf8();
}

void InsertExportWriter::writeRow(const ResultRows &rows, qsizetype row)
{
    if (!m_firstStatement)
        m_output += '\n';
    m_firstStatement = false;
    m_output += m_prefix;
    for (qsizetype k = 0; k < m_written.size(); ++k) {
        if (k > 0)
            m_output += ", ";
        appendValue(rows, row, m_written[k]);
    }
    m_output += ");";
}

void InsertExportWriter::appendValue(const ResultRows &rows, qsizetype row, qsizetype column)
{
    if (column >= rows.cellCount(row)) {
        m_output += "''";
        return;
    }
    const QByteArrayView cell = rows.cellBytes(row, column);
    if (rows.isNull(row, column)) {
        m_output += "NULL";
    } else if (m_forms[column] == Form::bitNumber && isDigits(cell)) {
        m_output += cell;
    } else if (m_forms[column] == Form::bytes) {
        m_output += "X'";
        appendHex(m_output, cell, bytesOf(column));
        m_output += '\'';
    } else if (needsBytesForm(cell)) {
        // The text a\b becomes CONVERT(X'615C62' USING utf8mb4), which has no backslash left to
        // interpret.
        m_output += "CONVERT(X'";
        m_output += cell.toByteArray().toHex().toUpper();
        m_output += "' USING utf8mb4)";
    } else {
        m_quoting.appendLiteral(m_output, cell);
    }
}
