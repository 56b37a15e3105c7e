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

// The definition cell of the first row: the first named column the row
// has, else the first fixed position that holds text. SQL NULL in it is the
// server withholding the text (an account that may not read the object), told
// apart from any text; a named column that is there but empty is not replaced
// by a fallback cell, which would hold something else.
DatabaseObjectDecoding::ShownObject rawDefinition(ObjectKind kind, const QStringList &columnNames,
                                                  const ResultRows &rows)
{
    const DefinitionSource source = definitionSource(kind);
    const auto at = [&rows](qsizetype column) -> DatabaseObjectDecoding::ShownObject {
        DatabaseObjectDecoding::ShownObject shown;
        shown.withheld = rows.isNull(0, column);
        if (!shown.withheld)
            shown.statement = orDefault(rows, 0, column);
        return shown;
    };
    bool named = false;
    for (const QString &name : source.columnNames) {
        // Only the first column of that name counts.
        const qsizetype column = indexIgnoringCase(columnNames, name);
        if (column < 0)
            continue;
        named = true;
        const DatabaseObjectDecoding::ShownObject shown = at(column);
        if (shown.withheld || !shown.statement.isEmpty())
            return shown;
    }
    if (named)
        return {};
    for (const qsizetype position : source.fallbackPositions) {
        const DatabaseObjectDecoding::ShownObject shown = at(position);
        if (shown.withheld || !shown.statement.isEmpty())
            return shown;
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
    const auto setting = [&](const QString &name) {
        const qsizetype column = indexIgnoringCase(columnNames, name);
        return column < 0 ? QString() : orDefault(rows, 0, column);
    };
    ShownObject shown = rawDefinition(kind, columnNames, rows);
    shown.sqlMode = setting(QStringLiteral("sql_mode"));
    shown.characterSetClient = setting(QStringLiteral("character_set_client"));
    shown.collationConnection = setting(QStringLiteral("collation_connection"));
    shown.timeZone = setting(QStringLiteral("time_zone"));
    return shown;
}

DatabaseObjectDefinition definition(const ShownObject &shown)
{
    return {stripDefiner(shown.statement, sqlModeHasNoBackslashEscapes(shown.sqlMode)), shown.sqlMode};
}

}
