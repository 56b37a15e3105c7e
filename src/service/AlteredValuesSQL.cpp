/*
 * Builds the SQL texts for comparing a column's old values with its converted ones; nothing is run
 * here. createCopy fills a temporary table with both values side by side, count and samples read
 * it under the condition from altered, and dropCopy removes it. All of them rely on the same table
 * and column names, and on running in one session, since a temporary table is visible only there.
 */
#include "service/AlteredValuesSQL.h"

#include "service/SQLQuoting.h"

namespace {

const QString oldValue = QStringLiteral("`old_value`");
const QString newValue = QStringLiteral("`new_value`");

QString copyName(const QString &database)
{
    return qualifiedTableName(database, QStringLiteral("sqlvexel_altered_values"));
}

QString whereAltered(const QString &database, const QString &condition)
{
    return QStringLiteral(" FROM ") + copyName(database) + QStringLiteral(" WHERE ") + condition;
}

}

namespace AlteredValuesSQL {

QString createCopy(const QString &database, const QString &table, const QString &column, const ChangedColumn &to,
                   const QString &tableCollation, bool mariaDB)
{
    const QString options = (mariaDB ? QStringLiteral(" ENGINE = Aria") : QString()) +
        (tableCollation.isEmpty() ? QString() : QStringLiteral(" DEFAULT COLLATE = ") + quoteIdentifier(tableCollation));
    const QString name = quoteIdentifier(column);
    // An AUTO_INCREMENT column must be a key; a plain one, so that equal
    // values copy as they are. The rows are read in the table's own order,
    // as ALTER TABLE reads them (no index), so new numbers go where it puts
    // them.
    const QString attributes = (to.notNull ? QStringLiteral(" NOT NULL") : QString()) +
        (to.autoIncrement ? QStringLiteral(" AUTO_INCREMENT, KEY (") + newValue + u')' : QString());
    // A generated column takes its values from the expression, so that goes before the old
    // default.
    QString converted = name;
    if (to.generatedFrom)
        converted = *to.generatedFrom;
    else if (to.nullTakesOldDefault)
        converted = QStringLiteral("IFNULL(") + name + QStringLiteral(", DEFAULT(") + name + QStringLiteral("))");
    // The new column is declared with its type and the SELECT's alias matches it by name, which
    // makes the server convert; the old column is added with the type it is read with.
    return QStringLiteral("CREATE TEMPORARY TABLE ") + copyName(database) + QStringLiteral(" (") + newValue + u' ' +
           to.type + attributes + u')' + options + QStringLiteral(" IGNORE SELECT ") + name + QStringLiteral(" AS ") + oldValue +
           QStringLiteral(", ") + converted + QStringLiteral(" AS ") + newValue + QStringLiteral(" FROM ") +
           qualifiedTableName(database, table) + QStringLiteral(" USE INDEX ()");
}

QString altered(const ColumnTypeShape &from, const ColumnTypeShape &to)
{
    using Family = ColumnTypeShape::Family;
    // The NULL-safe <=> yields 0 or 1 even for NULL, so NOT never turns into NULL: a NULL that
    // became 0 counts as altered, a NULL that stayed NULL does not.
    QString compared;
    if (from.family() == to.family() && (to.family() == Family::number || to.family() == Family::temporal)) {
        compared = oldValue + QStringLiteral(" <=> ") + newValue;
    } else if (from.family() == Family::bytes || to.family() == Family::bytes) {
        compared = QStringLiteral("CAST(") + oldValue + QStringLiteral(" AS BINARY) <=> CAST(") + newValue +
                   QStringLiteral(" AS BINARY)");
    } else {
        // Letter case and trailing blanks count.
        const auto text = [](const QString &value) {
            return QStringLiteral("CONVERT(") + value + QStringLiteral(" USING utf8mb4) COLLATE utf8mb4_nopad_bin");
        };
        compared = text(oldValue) + QStringLiteral(" <=> ") + text(newValue);
    }
    return QStringLiteral("NOT (") + compared + u')';
}

QString count(const QString &database, const QString &condition)
{
    return QStringLiteral("SELECT COUNT(*)") + whereAltered(database, condition);
}

QString samples(const QString &database, const QString &condition)
{
    return QStringLiteral("SELECT ") + oldValue + QStringLiteral(", ") + newValue + whereAltered(database, condition) +
           QStringLiteral(" LIMIT ") + QString::number(sampleCount);
}

QString dropCopy(const QString &database)
{
    // TEMPORARY keeps a permanent table of the same name untouched, and IF EXISTS lets the drop be
    // repeated.
    return QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + copyName(database);
}

}
