/*
 * Lists, reads, drops, creates and replaces a database's triggers, routines and events. Each
 * method passes a lambda to submit and answers through the future it returns. Reads collect rows
 * and decode them, while drop and create send their statements through runSimpleQuery.
 */
#include "service/DatabaseService.h"

#include "service/DBError.h"
#include "service/DatabaseObjectDecoding.h"
#include "service/DatabaseObjectSQL.h"
#include "service/DatabaseServicePrivate.h"
#include "service/ObjectCommentCheck.h"
#include "service/ObjectReplacement.h"
#include "service/ShownObjectReading.h"
#include "service/StripDefiner.h"

QFuture<QList<DatabaseObjectInfo>> DatabaseService::listDatabaseObjects(const QString &database)
{
    return d->submit<QList<DatabaseObjectInfo>>([d = d.get(), database] {
        const auto listing = [&](QString (*statement)(const QString &, const SQLQuoting &)) {
            // The listed database goes only into the statement text; with currentDatabase() here,
            // a reconnect selects the session's own database again. The builder runs for each
            // send, so a resend is quoted for the new session.
            return d->collectRows([&](const SQLQuoting &quoting) { return statement(database, quoting); },
                                  d->currentDatabase());
        };
        const RowCollector triggers = listing(DatabaseObjectSQL::listTriggers);
        const RowCollector routines = listing(DatabaseObjectSQL::listRoutines);
        const RowCollector events = listing(DatabaseObjectSQL::listEvents);
        return DatabaseObjectDecoding::objects(triggers.rows, routines.rows, events.rows);
    });
}

QFuture<DatabaseObjectDefinition> DatabaseService::loadObjectDefinition(const DatabaseObjectInfo &object,
                                                                      const QString &database)
{
    // kind and name are copied, since object is a reference that may be gone when this runs.
    return d->submit<DatabaseObjectDefinition>([d = d.get(), kind = object.kind, name = object.name, database] {
        return DatabaseObjectDecoding::definition(readShownObject(*d, kind, database, name));
    });
}

QFuture<void> DatabaseService::dropDatabaseObject(const DatabaseObjectInfo &object, const QString &database)
{
    return d->submit<void>([d = d.get(), kind = object.kind, name = object.name, database] {
        // runSimpleQuery sends no USE first: its database argument serves a reconnect and the log.
        d->runSimpleQuery(DatabaseObjectSQL::drop(kind, database, name), database, DatabaseServicePrivate::ignoreRows);
    });
}

QFuture<void> DatabaseService::createDatabaseObject(const QString &database, const QString &definition)
{
    return d->submit<void>([d = d.get(), database, definition] {
        // A new object is written for the session's own SQL mode.
        const bool noBackslashEscapes = d->sqlQuoting().noBackslashEscapes();
        // Checked before the USE, so a refusal leaves the selected database as it was. With
        // noBackslashEscapes true the scanner is given false, and 'a\' is a complete literal.
        if (const std::optional<QString> refusal =
                objectCommentRefusal(definition, SqlScanner::Options{!noBackslashEscapes, false}))
            throw DBError::queryFailed(*refusal);
        // Unqualified names in the definition resolve here, and the database stays selected
        // afterwards.
        d->selectDatabase(database);
        d->runSimpleQuery(stripDefiner(definition, noBackslashEscapes), database, DatabaseServicePrivate::ignoreRows);
    });
}

QFuture<std::optional<DefinerChange>> DatabaseService::replaceDatabaseObject(const DatabaseObjectInfo &object,
                                                                             const QString &database,
                                                                             const QString &definition,
                                                                             bool definerMayChange)
{
    return d->submit<std::optional<DefinerChange>>(
        [d = d.get(), kind = object.kind, name = object.name, database, definition, definerMayChange] {
            // The definition goes on as given, whereas createDatabaseObject passes it through
            // stripDefiner.
            return ObjectReplacement(*d, kind, name, database).replace(definition, definerMayChange);
        });
}
