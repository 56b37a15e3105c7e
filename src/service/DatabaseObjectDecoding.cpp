#include "service/DatabaseObjectDecoding.h"

#include "model/ListOrders.h"
#include "service/RowCells.h"
#include "service/SqlModeText.h"
#include "service/StripDefiner.h"

#include <optional>

namespace {

using ObjectKind = DatabaseObjectInfo::Kind;

using RowCells::optional;
using RowCells::orDefault;

// Where SHOW CREATE puts the definition: the named columns first, then fixed
// positions for servers that name them otherwise.
struct DefinitionSource {
    QStringList columnNames;
    QList<qsizetype> fallbackPositions;
};

DefinitionSource definitionSource(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::trigger:
        return {{QStringLiteral("SQL Original Statement"), QStringLiteral("Create Trigger")}, {2}};
    case ObjectKind::procedure:
        return {{QStringLiteral("Create Procedure")}, {3, 2}};
    case ObjectKind::function:
        return {{QStringLiteral("Create Function")}, {3, 2}};
    case ObjectKind::event:
        return {{QStringLiteral("Create Event")}, {3}};
    }
    return {};
}

qsizetype indexIgnoringCase(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString rawDefinition(ObjectKind kind, const QStringList &columnNames, const ResultRows &rows)
{
    const DefinitionSource source = definitionSource(kind);
    for (const QString &name : source.columnNames) {
        // Only the first column of that name counts.
        const qsizetype column = indexIgnoringCase(columnNames, name);
        if (column < 0)
            continue;
        const QString text = orDefault(rows, 0, column);
        if (!text.isEmpty())
            return text;
    }
    for (const qsizetype position : source.fallbackPositions) {
        const QString text = orDefault(rows, 0, position);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

bool objectOrder(const DatabaseObjectInfo &a, const DatabaseObjectInfo &b)
{
    if (a.kind != b.kind)
        return plainTextOrder(rawValue(a.kind), rawValue(b.kind));
    return caseInsensitiveNameOrder(a.name, b.name);
}

}

namespace DatabaseObjectDecoding {

QList<DatabaseObjectInfo> objects(const ResultRows &triggerRows, const ResultRows &routineRows,
                                  const ResultRows &eventRows)
{
    QList<DatabaseObjectInfo> result;
    for (qsizetype row = 0; row < triggerRows.rowCount(); ++row) {
        result.append({ObjectKind::trigger, orDefault(triggerRows, row, 0), optional(triggerRows, row, 1),
                       optional(triggerRows, row, 2)});
    }
    for (qsizetype row = 0; row < routineRows.rowCount(); ++row) {
        const QString name = orDefault(routineRows, row, 1);
        if (name.isEmpty())
            continue;
        const bool isFunction = routineRows.cell(row, 0).toUpper() == u"FUNCTION";
        result.append({isFunction ? ObjectKind::function : ObjectKind::procedure, name, std::nullopt, std::nullopt});
    }
    for (qsizetype row = 0; row < eventRows.rowCount(); ++row) {
        result.append({ObjectKind::event, orDefault(eventRows, row, 0), optional(eventRows, row, 1),
                       std::nullopt});
    }
    stableSort(result, objectOrder);
    return result;
}

ShownObject shownObject(ObjectKind kind, const QStringList &columnNames, const ResultRows &rows)
{
    if (rows.isEmpty())
        return {};
    const qsizetype mode = indexIgnoringCase(columnNames, QStringLiteral("sql_mode"));
    return {rawDefinition(kind, columnNames, rows), mode < 0 ? QString() : orDefault(rows, 0, mode)};
}

DatabaseObjectDefinition definition(ObjectKind kind, const QStringList &columnNames, const ResultRows &rows)
{
    const ShownObject shown = shownObject(kind, columnNames, rows);
    return {stripDefiner(shown.statement, sqlModeHasNoBackslashEscapes(shown.sqlMode)), shown.sqlMode};
}

}
