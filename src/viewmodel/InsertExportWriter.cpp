#include "viewmodel/InsertExportWriter.h"

#include "viewmodel/ExportErrors.h"

namespace {

bool isDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool isHexDigits(QByteArrayView text)
{
    if (text.size() % 2 != 0)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}

InsertExportWriter::InsertExportWriter(SidebarItem target, QList<ColumnInfo> structure, SQLQuoting quoting,
                                       BinaryCells binaryCells)
    : m_target(std::move(target)), m_structure(std::move(structure)), m_quoting(quoting), m_binaryCells(binaryCells)
{
}

void InsertExportWriter::begin(const QStringList &columns)
{
    if (columns.isEmpty())
        throw ExportErrors::noColumns();
    QStringList quoted;
    m_forms.clear();
    for (const QString &name : columns) {
        quoted.append(quoteIdentifier(name));
        const ColumnInfo *column = columnNamed(m_structure, name);
        Form form = Form::text;
        if (column && column->typeBaseName() == QLatin1String("bit"))
            form = Form::bitNumber;
        else if (column && column->isBinaryLike() && m_binaryCells == BinaryCells::hex)
            form = Form::hexBytes;
        m_forms.append(form);
    }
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
    const qsizetype cells = rows.cellCount(row);
    for (qsizetype i = 0; i < m_forms.size(); ++i) {
        if (i > 0)
            m_output += ", ";
        if (i >= cells) {
            m_output += "''";
            continue;
        }
        const QByteArrayView cell = rows.cellBytes(row, i);
        if (isNull(rows, row, i)) {
            m_output += "NULL";
        } else if (m_forms[i] == Form::bitNumber && isDigits(cell)) {
            m_output += cell;
        } else if (m_forms[i] == Form::hexBytes && isHexDigits(cell)) {
            m_output += "X'";
            m_output += cell;
            m_output += '\'';
        } else if (cell.contains('\0')) {
            // A NUL byte inside a literal stops the command-line client
            // ("ASCII '\0' appeared in the statement"), and no escape for it
            // holds in every SQL mode: the text goes as its UTF-8 bytes.
            m_output += "CONVERT(X'";
            m_output += cell.toByteArray().toHex().toUpper();
            m_output += "' USING utf8mb4)";
        } else {
            m_quoting.appendLiteral(m_output, cell);
        }
    }
    m_output += ");";
}
