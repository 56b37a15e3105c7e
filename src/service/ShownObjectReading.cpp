/*
 * Runs SHOW CREATE for one object and decodes its row. If the object's sql_mode has
 * NO_BACKSLASH_ESCAPES, a second query reads the stored comment, which is then used to rewrite the
 * COMMENT literal in the shown text.
 */
#include "service/ShownObjectReading.h"

#include "service/DBError.h"
#include "service/DatabaseObjectSQL.h"
#include "service/DatabaseServicePrivate.h"
#include "service/ShownCommentLiteral.h"
#include "service/SqlModeText.h"

namespace {

QString withheldText(DatabaseObjectInfo::Kind kind, const QString &name)
{
    return QStringLiteral("The server did not give the definition of ") + rawValue(kind) + u' ' + name +
           QStringLiteral(": this account may not read it (only its definer, or an account allowed to read every "
                          "routine, may).");
}

}

DatabaseObjectDecoding::ShownObject readShownObject(DatabaseServicePrivate &d, DatabaseObjectInfo::Kind kind,
                                                    const QString &database, const QString &name)
{
    const RowCollector create = d.collectRows(DatabaseObjectSQL::showCreate(kind, database, name), d.currentDatabase());
    DatabaseObjectDecoding::ShownObject shown = DatabaseObjectDecoding::shownObject(kind, create.columnNames, create.rows);
    // Comes before the test for an empty statement, so that a withheld definition raises an error
    // instead of being returned as an object without text.
    if (shown.withheld)
        throw DBError::queryFailed(withheldText(kind, name));
    // Triggers have no COMMENT clause, so they need no second query whatever their mode.
    if (shown.statement.isEmpty() || !sqlModeHasNoBackslashEscapes(shown.sqlMode) ||
        kind == DatabaseObjectInfo::Kind::trigger)
        return shown;
    const RowCollector comment = d.collectRows(
        [&](const SQLQuoting &quoting) { return DatabaseObjectSQL::comment(kind, database, name, quoting); },
        d.currentDatabase());
    shown.statement = commentWrittenWithoutBackslashEscapes(shown.statement, comment.rows.cell(0, 0));
    return shown;
}
