/*
 * Makes the INSERT of an import batch from a head and tail fixed in the constructor and the values
 * of the rows passed to each call. Text, bound values and the check for bad BIT values all walk
 * the rows through forEachValue, so they agree on trimming, NULL and BIT numbers. That walk
 * doesn't say which column a value belongs to: callbacks that need it count the calls, relying on
 * the row-by-row order. The check has to come before a statement is made, because a BIT value that
 * reads as no number is otherwise handed on like plain text.
 */
#include "viewmodel/CSVImportStatement.h"

#include "model/StrictUtf8.h"
#include "viewmodel/IntegerText.h"

#include <QByteArrayList>
#include <QStringList>

namespace {

bool isAsciiWhitespace(char c)
{
    // The range runs from tab (9) to carriage return (13), so it also takes in line feed, vertical
    // tab and form feed.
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
    QByteArrayList placeholders;
    for (const auto &[source, column] : columns) {
        names.append(quoteIdentifier(column.field));
        const bool bit = column.typeBaseName() == QLatin1String("bit");
        // Kept in the same order as the names in m_head and the placeholders: values are matched
        // to columns by position alone.
        m_columns.append(Column{source, column.isNullable(), bit, column.field});
        placeholders.append(bit ? "CAST(? AS UNSIGNED)" : "?");
    }
    m_placeholders = '(' + placeholders.join(", ") + ')';
    const bool ignore = options.duplicateHandling == CSVImportDuplicateHandling::skip;
    m_head = ((ignore ? QStringLiteral("INSERT IGNORE INTO ") : QStringLiteral("INSERT INTO "))
              + qualifiedTableName(table.database, table.name) + QStringLiteral(" (") + names.join(QStringLiteral(", "))
              + QStringLiteral(") VALUES "))
                 .toUtf8();
    QStringList updates;
    switch (options.duplicateHandling) {
    case CSVImportDuplicateHandling::abort:
    case CSVImportDuplicateHandling::skip:
        break;
    case CSVImportDuplicateHandling::replace:
        // VALUES(column) is the value the refused insert would have stored, so a mapped column `a`
        // yields "`a` = VALUES(`a`)". The names are already quoted here.
        for (const QString &name : names)
            updates.append(name + QStringLiteral(" = VALUES(") + name + u')');
        break;
    }
    if (!updates.isEmpty())
        m_tail = (QStringLiteral(" ON DUPLICATE KEY UPDATE ") + updates.join(QStringLiteral(", "))).toUtf8();
}

template <typename OnValue>
void CSVImportStatement::forEachValue(const CSVImportDocument &document, std::span<const qsizetype> rows,
                                      const OnValue &onValue) const
{
    for (const qsizetype row : rows) {
        for (const Column &column : m_columns) {
            // A mapped column that lies beyond the document's columns reads as an empty field, and
            // so follows the same NULL rule as one.
            const QUtf8StringView field =
                column.source < document.columnCount() ? document.fieldView(row, column.source) : QUtf8StringView();
            // Declared outside the if because value becomes a view into it and must stay valid
            // until onValue returns.
            QByteArray trimmedValue;
            QByteArrayView value(field.data(), field.size());
            if (m_trimWhitespace && mayNeedTrimming(value)) {
                trimmedValue = trimmedCSVText(utf8Text(value)).toUtf8();
                value = trimmedValue;
            }
            // Emptiness is judged after trimming: with both options on, a field of two spaces
            // becomes NULL in a nullable column but an empty string in one that is NOT NULL.
            const bool null = value.isEmpty() && m_emptyAsNull && column.nullable;
            const std::optional<QString> bits =
                column.bit && !null ? bitNumber(utf8Text(value)) : std::nullopt;
            if (bits) {
                const QByteArray number = bits->toLatin1();
                // The digits live in a local array, so the view holds only during the call; a
                // callback that needs them longer has to copy them.
                onValue(QByteArrayView(number), false, true);
            } else {
                onValue(value, null, false);
            }
        }
    }
}

QByteArray CSVImportStatement::sql(const CSVImportDocument &document, std::span<const qsizetype> rows,
                                const SQLQuoting &quoting) const
{
    QByteArray out;
    // Only an estimate, 24 bytes a value and 4 a row: 100 rows of 2 columns reserve 5200 bytes
    // besides head and tail. Longer values just make the array grow.
    out.reserve(m_head.size() + m_tail.size() + qsizetype(rows.size()) * (m_columns.size() * 24 + 4));
    out += m_head;
    qsizetype column = 0;
    forEachValue(document, rows, [&](QByteArrayView value, bool null, bool number) {
        // While out is still as long as the head, no row has been written, so the first row opens
        // without a comma. Two rows of two columns come out as "(1, 2), (3, 4)".
        if (column == 0)
            out += out.size() == m_head.size() ? "(" : ", (";
        else
            out += ", ";
        if (null)
            out += "NULL";
        else if (number)
            out += value;
        else
            quoting.appendLiteral(out, value);
        if (++column == m_columns.size()) {
            out += ')';
            column = 0;
        }
    });
    out += m_tail;
    return out;
}

QByteArray CSVImportStatement::bulkStatement() const
{
    return m_head + m_placeholders + m_tail;
}

BulkRows CSVImportStatement::bulkRows(const CSVImportDocument &document, std::span<const qsizetype> rows) const
{
    BulkRows values(int(m_columns.size()), qsizetype(rows.size()), qsizetype(rows.size()) * m_columns.size() * 16);
    // The number flag isn't needed here: a BIT number is bound as its decimal text, and the CAST
    // in its placeholder turns it into a number.
    forEachValue(document, rows, [&](QByteArrayView value, bool null, bool) {
        if (null)
            values.appendNull();
        else
            values.appendValue(value);
    });
    return values;
}

bool CSVImportStatement::mayRefuse() const
{
    return std::any_of(m_columns.cbegin(), m_columns.cend(), [](const Column &c) { return c.bit; });
}

std::optional<QString> CSVImportStatement::refusal(const CSVImportDocument &document,
                                                   std::span<const qsizetype> rows, qint64 rowsBefore) const
{
    // Without a BIT column nothing can be refused, so the rows aren't read at all.
    if (!mayRefuse())
        return std::nullopt;
    std::optional<QString> refused;
    qsizetype index = 0;
    // The walk can't be stopped early, so later bad values are passed over once refused is set and
    // the first one is reported.
    forEachValue(document, rows, [&](QByteArrayView value, bool null, bool number) {
        const Column &column = m_columns[index % m_columns.size()];
        if (!refused && column.bit && !null && !number) {
            // index counts values, not rows. With 3 columns and 200 rows before, index 7 is column
            // 7 % 3 = 1, the second, in row 200 + 7 / 3 + 1 = 203.
            refused = QStringLiteral("Row ") + QString::number(rowsBefore + index / m_columns.size() + 1) + QStringLiteral(": ")
                + quoteIdentifier(column.name) + QStringLiteral(" expects a bit value, not '")
                + utf8Text(value) + QStringLiteral("'.");
        }
        ++index;
    });
    return refused;
}
