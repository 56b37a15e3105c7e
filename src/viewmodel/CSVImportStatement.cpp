#include "viewmodel/CSVImportStatement.h"

#include <QStringList>

namespace {

bool isAsciiWhitespace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A byte that may start or end whitespace: ASCII whitespace, or any byte of
// a longer UTF-8 sequence (U+0085, the Z* spaces).
bool mayBeWhitespace(char c)
{
    return isAsciiWhitespace(c) || (static_cast<unsigned char>(c) & 0x80);
}

// Whether trimming could change the value: only then is it decoded.
bool mayNeedTrimming(QByteArrayView value)
{
    return !value.isEmpty() && (mayBeWhitespace(value.front()) || mayBeWhitespace(value.back()));
}

}

CSVImportStatement::CSVImportStatement(const SidebarItem &table,
                                       const QList<CSVColumnMapping::ResolvedColumn> &columns,
                                       const CSVImportOptions &options)
    : m_trimWhitespace(options.trimWhitespace), m_emptyAsNull(options.treatEmptyFieldsAsNull)
{
    QStringList names;
    for (const auto &[source, column] : columns) {
        names.append(quoteIdentifier(column.field));
        m_columns.append(Column{source, column.null.toUpper() == QStringLiteral("YES")});
    }
    m_head = (QStringLiteral("INSERT INTO ") + qualifiedTableName(table.database, table.name) + QStringLiteral(" (")
              + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES "))
                 .toUtf8();
    QStringList updates;
    switch (options.duplicateHandling) {
    case CSVImportDuplicateHandling::abort:
        break;
    case CSVImportDuplicateHandling::skip:
        if (!names.isEmpty())
            updates.append(names.first() + QStringLiteral(" = ") + names.first());
        break;
    case CSVImportDuplicateHandling::replace:
        for (const QString &name : names)
            updates.append(name + QStringLiteral(" = VALUES(") + name + u')');
        break;
    }
    if (!updates.isEmpty())
        m_tail = (QStringLiteral(" ON DUPLICATE KEY UPDATE ") + updates.join(QStringLiteral(", "))).toUtf8();
}

QByteArray CSVImportStatement::sql(const CSVImportDocument &document, std::span<const qsizetype> rows,
                                const SQLQuoting &quoting) const
{
    QByteArray out;
    out.reserve(m_head.size() + m_tail.size() + qsizetype(rows.size()) * (m_columns.size() * 24 + 4));
    out += m_head;
    bool firstRow = true;
    for (const qsizetype row : rows) {
        out += firstRow ? "(" : ", (";
        firstRow = false;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (i > 0)
                out += ", ";
            const Column &column = m_columns[i];
            const QUtf8StringView field =
                column.source < document.columnCount() ? document.fieldView(row, column.source) : QUtf8StringView();
            QByteArray trimmedValue;
            QByteArrayView value(field.data(), field.size());
            if (m_trimWhitespace && mayNeedTrimming(value)) {
                trimmedValue = trimmedCSVText(field.toString()).toUtf8();
                value = trimmedValue;
            }
            if (value.isEmpty() && m_emptyAsNull && column.nullable)
                out += "NULL";
            else
                quoting.appendLiteral(out, value);
        }
        out += ')';
    }
    out += m_tail;
    return out;
}
