/*
 * Decodes the replies to schema statements into records by cell position, keeping nothing between
 * calls. Names, columns and table details map straight from their rows. Indexes and foreign keys
 * arrive as one row per column, so they take two passes: the first gathers rows into a group per
 * name, the second puts each group's columns in position order and sorts the finished records. A
 * column's position therefore comes from its sequence cell and not from the order in which rows
 * arrive.
 */
#include "service/SchemaRowDecoding.h"

#include "model/ListOrders.h"
#include "model/WholeNumber.h"
#include "service/RowCells.h"

#include <QHash>

#include <optional>
#include <utility>

namespace {

using RowCells::optional;
using RowCells::orDefault;

// Sequence numbers and ordinal positions: 0 when missing or not a number.
qint64 positionCell(const ResultRows &rows, qsizetype row, qsizetype column)
{
    // The bound is checked before the cell is read, so a short row yields 0 and its column sorts
    // ahead of those numbered from 1.
    if (column >= rows.cellCount(row))
        return 0;
    return readWholeNumber(rows.cell(row, column)).value_or(0);
}

using NamedPositions = QList<std::pair<qint64, QString>>;

// Stable by position, so equal positions keep their row order.
QStringList namesInPositionOrder(NamedPositions pairs)
{
    // The list was taken by value, so sorting it leaves the caller's const group untouched. For
    // example (2, b), (1, a) becomes a, b.
    sortIndexedNamesAscending(pairs);
    QStringList names;
    names.reserve(pairs.size());
    for (const auto &pair : pairs)
        names.append(pair.second);
    return names;
}

// Rows grouped by a name, in order of first appearance; the first row of a
// name fixes the group's own values.
template <typename Group>
class GroupsByName {
public:
    // The group of `name`, made by `make` when it is new.
    template <typename Make>
    Group &groupFor(const QString &name, Make make)
    {
        const auto found = m_indexByName.constFind(name);
        if (found != m_indexByName.constEnd())
            return m_groups[*found];
        // The size before the append is the new group's index: with two groups present, 2 is
        // stored and the append fills slot 2. Appending first would store an index past the end.
        m_indexByName.insert(name, m_groups.size());
        m_groups.append(make());
        // This reference holds only until the next new name, because appending may move the
        // groups.
        return m_groups.last();
    }

    const QList<Group> &groups() const { return m_groups; }

private:
    // Holds indexes rather than pointers, which stay right when the list grows and reallocates.
    QHash<QString, qsizetype> m_indexByName;
    QList<Group> m_groups;
};

struct IndexGroup {
    IndexInfo index;
    NamedPositions columns;
};

struct ForeignKeyGroup {
    ForeignKeyInfo key;
    NamedPositions columns;
    NamedPositions referencedColumns;
};

}

namespace SchemaRowDecoding {

QStringList firstCells(const ResultRows &rows)
{
    QStringList names;
    names.reserve(rows.rowCount());
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        // A row without cells is skipped, so there may be fewer names than rows.
        if (rows.cellCount(row) > 0)
            names.append(rows.cell(row, 0));
    }
    return names;
}

QList<ColumnInfo> columns(const ResultRows &rows)
{
    QList<ColumnInfo> result;
    result.reserve(rows.rowCount());
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        ColumnInfo column;
        column.field = orDefault(rows, row, 0);
        column.type = orDefault(rows, row, 1);
        column.null = orDefault(rows, row, 2);
        column.key = orDefault(rows, row, 3);
        column.defaultValue = optional(rows, row, 4);
        column.extra = orDefault(rows, row, 5);
        result.append(std::move(column));
    }
    return result;
}

QList<IndexInfo> indexes(const ResultRows &rows)
{
    static const QString defaultType = QStringLiteral("BTREE");
    GroupsByName<IndexGroup> groups;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        const QString name = orDefault(rows, row, 2);
        // Without a name the row cannot be assigned to an index, so it is dropped.
        if (name.isEmpty())
            continue;
        IndexGroup &group = groups.groupFor(name, [&] {
            IndexGroup made;
            made.index.id = name;
            made.index.name = name;
            // The cell says whether the index is non-unique, so only "0" means unique.
            made.index.isUnique = orDefault(rows, row, 1) == u"0";
            made.index.type = orDefault(rows, row, 10, defaultType);
            made.index.isPrimary = name.toUpper() == u"PRIMARY";
            return made;
        });
        // Runs for the row that made the group too, so its column is not lost.
        group.columns.append({positionCell(rows, row, 3), orDefault(rows, row, 4)});
    }
    QList<IndexInfo> result;
    result.reserve(groups.groups().size());
    for (const IndexGroup &group : groups.groups()) {
        IndexInfo index = group.index;
        index.columns = namesInPositionOrder(group.columns);
        result.append(std::move(index));
    }
    // The primary key comes first whatever its name: zeta, PRIMARY, Alpha becomes PRIMARY, Alpha,
    // zeta.
    stableSort(result, [](const IndexInfo &a, const IndexInfo &b) {
        if (a.isPrimary != b.isPrimary)
            return a.isPrimary;
        return caseInsensitiveNameOrder(a.name, b.name);
    });
    return result;
}

QList<ForeignKeyInfo> foreignKeys(const ResultRows &rows, const QString &database)
{
    static const QString defaultRule = QStringLiteral("RESTRICT");
    GroupsByName<ForeignKeyGroup> groups;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        const QString name = orDefault(rows, row, 0);
        if (name.isEmpty())
            continue;
        ForeignKeyGroup &group = groups.groupFor(name, [&] {
            ForeignKeyGroup made;
            made.key.id = name;
            made.key.name = name;
            made.key.referencedDatabase = orDefault(rows, row, 2, database);
            made.key.referencedTable = orDefault(rows, row, 3);
            made.key.updateRule = orDefault(rows, row, 5, defaultRule);
            made.key.deleteRule = orDefault(rows, row, 6, defaultRule);
            return made;
        });
        // Both lists get the same position, so sorting them separately keeps the pairs aligned:
        // rows (2, b to y) and (1, a to x) give a, b and x, y. Ties stay aligned because the sort
        // is stable.
        const qint64 position = positionCell(rows, row, 7);
        group.columns.append({position, orDefault(rows, row, 1)});
        group.referencedColumns.append({position, orDefault(rows, row, 4)});
    }
    QList<ForeignKeyInfo> result;
    result.reserve(groups.groups().size());
    for (const ForeignKeyGroup &group : groups.groups()) {
        ForeignKeyInfo key = group.key;
        key.columns = namesInPositionOrder(group.columns);
        key.referencedColumns = namesInPositionOrder(group.referencedColumns);
        result.append(std::move(key));
    }
    stableSort(result, [](const ForeignKeyInfo &a, const ForeignKeyInfo &b) {
        return caseInsensitiveNameOrder(a.name, b.name);
    });
    return result;
}

TableDetails tableDetails(const ResultRows &informationRows, const ResultRows &createRows,
                          bool isView)
{
    TableDetails details;
    // This fallback stands unless the information row supplies a type of its own.
    details.tableType = isView ? QStringLiteral("VIEW") : QStringLiteral("BASE TABLE");
    if (!informationRows.isEmpty()) {
        if (informationRows.cellCount(0) > 0)
            details.tableType = informationRows.cell(0, 0);
        details.engine = optional(informationRows, 0, 1);
        // Text that is not a whole number leaves the count unset, unlike a position, which becomes
        // 0.
        if (const auto rowCount = optional(informationRows, 0, 2))
            details.rowCount = readWholeNumber(*rowCount);
        details.collation = optional(informationRows, 0, 3);
        details.createTime = optional(informationRows, 0, 4);
        details.updateTime = optional(informationRows, 0, 5);
        details.comment = optional(informationRows, 0, 6);
    }
    // The statement is the second cell; the first holds the object's name.
    if (!createRows.isEmpty())
        details.createStatement = orDefault(createRows, 0, 1);
    return details;
}

}
