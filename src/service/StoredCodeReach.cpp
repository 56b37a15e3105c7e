/*
 * Follows stored code level by level from the names a statement mentions, with one catalogue query
 * for each level. The definitions a query returns are analysed in turn, and the names and
 * databases they mention make up the next query. The walk stops at the first definition that
 * settles the verdict, at a level where nothing is found, or at the depth limit.
 */
#include "service/StoredCodeReach.h"

#include "model/StrictUtf8.h"

#include <QHash>
#include <QStringList>

namespace {

// Views over views, functions calling functions: deeper than this is
// taken for code that may do anything.
constexpr int deepestStoredCodeLookUp = 4;

// The values must not be empty: IN () is a syntax error, which lookUp() prevents by returning
// early.
QString storedCodeLiteralList(const QSet<QString> &values, const SQLQuoting &quoting)
{
    QStringList literals;
    literals.reserve(values.size());
    for (const QString &value : values)
        literals.append(quoting.literal(value));
    return literals.join(QStringLiteral(", "));
}

}

StoredCodeReach::StoredCodeReach(Run run, SQLQuoting quoting, std::optional<QString> database)
    : m_run(std::move(run)), m_quoting(quoting), m_database(std::move(database))
{
}

StoredCodeReach::Verdict StoredCodeReach::judge(const SessionEffects &effects)
{
    if (effects.tooManyNames)
        return Verdict::cannotTell;
    SessionEffects mentioned = effects;
    QSet<QString> databases = databasesFor(effects);
    // Three nested definitions are cleared by a fourth look-up that finds nothing. A fourth level
    // ends in cannotTell even when it mentions no names, unless its own code settles the verdict
    // first. Code that calls itself is found again in each round until this limit ends the loop.
    for (int depth = 0; depth < deepestStoredCodeLookUp; ++depth) {
        const QList<Found> found = lookUp(mentioned, databases);
        if (found.isEmpty())
            return Verdict::leavesNothing;
        // Built apart from mentioned, whose mayFireTriggers is still read for each view of this
        // level.
        SessionEffects next;
        databases.clear();
        for (const Found &code : found) {
            // A view's definition is empty without the right to see it.
            if (!code.definition || code.definition->isEmpty())
                return Verdict::cannotTell;
            const SessionEffects body = storedCodeEffects(*code.definition);
            if (body.tooManyNames)
                return Verdict::cannotTell;
            if (leavesState(code, body))
                return Verdict::mayLeaveState;
            // Names and databases are pooled over the whole level, so a name may also match in a
            // database that another definition brought in. That can only add code to judge.
            next.names.unite(body.names);
            // A row changed through a view is its base table's.
            next.mayFireTriggers = next.mayFireTriggers || body.mayFireTriggers
                || (code.kind == Kind::view && mentioned.mayFireTriggers);
            databases.unite(body.qualifiers);
            // Bare names in stored code are those of its own database.
            databases.insert(code.database);
        }
        mentioned = next;
    }
    return Verdict::cannotTell;
}

bool StoredCodeReach::leavesState(const Found &code, const SessionEffects &body)
{
    // Inserting rows is by itself enough for a procedure, but not for the other kinds.
    return body.mayLeaveState() || (code.kind == Kind::procedure && body.insertsRows);
}

QSet<QString> StoredCodeReach::databasesFor(const SessionEffects &effects) const
{
    QSet<QString> databases = effects.qualifiers;
    if (m_database)
        databases.insert(*m_database);
    return databases;
}

QList<StoredCodeReach::Found> StoredCodeReach::lookUp(const SessionEffects &effects, const QSet<QString> &databases)
{
    QList<Found> found;
    // No names or no databases means no query; judge() takes the empty list as the end of the
    // walk.
    if (effects.names.isEmpty() || databases.isEmpty())
        return found;
    m_run(lookUpSql(effects, databases), [&found](const ResultRow &row) {
        std::optional<QString> definition;
        // A NULL definition stays unset, which judge() answers with cannotTell.
        if (!row.isNull(1))
            definition = utf8Text(row.value(1));
        // Keyed by the third column: the first letter of ROUTINE_TYPE, or the constant each other
        // branch selects.
        static const QHash<QByteArray, Kind> kinds{{"F", Kind::function}, {"P", Kind::procedure}, {"V", Kind::view},
                                                   {"T", Kind::trigger}, {"D", Kind::columnDefault}};
        found.append({utf8Text(row.value(0)), definition, kinds.value(row.value(2).toByteArray())});
    });
    return found;
}

QString StoredCodeReach::lookUpSql(const SessionEffects &effects, const QSet<QString> &databases) const
{
    const QString names = storedCodeLiteralList(effects.names, m_quoting);
    const QString schemas = storedCodeLiteralList(databases, m_quoting);
    // Every branch selects database, definition and kind in this order, as the row callback reads
    // them by position. The two-argument arg() fills both places in one pass, so a "%2" inside a
    // quoted name is not replaced.
    QString sql = QStringLiteral("SELECT ROUTINE_SCHEMA, ROUTINE_DEFINITION, LEFT(ROUTINE_TYPE, 1) FROM information_schema.ROUTINES "
                                 "WHERE ROUTINE_SCHEMA IN (%1) AND ROUTINE_NAME IN (%2) "
                                 "UNION ALL SELECT TABLE_SCHEMA, VIEW_DEFINITION, 'V' FROM information_schema.VIEWS "
                                 "WHERE TABLE_SCHEMA IN (%1) AND TABLE_NAME IN (%2)")
                      .arg(schemas, names);
    // A row written may take a sequence's next value as its default.
    if (effects.mayFireTriggers)
        sql += QStringLiteral(" UNION ALL SELECT TRIGGER_SCHEMA, ACTION_STATEMENT, 'T' FROM information_schema.TRIGGERS "
                              "WHERE EVENT_OBJECT_SCHEMA IN (%1) AND EVENT_OBJECT_TABLE IN (%2)"
                              " UNION ALL SELECT TABLE_SCHEMA, COLUMN_DEFAULT, 'D' FROM information_schema.COLUMNS "
                              "WHERE TABLE_SCHEMA IN (%1) AND TABLE_NAME IN (%2) AND COLUMN_DEFAULT LIKE '%nextval%'")
                   .arg(schemas, names);
    return sql;
}
