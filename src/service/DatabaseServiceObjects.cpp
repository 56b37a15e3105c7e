#include "service/DatabaseService.h"

#include "service/DatabaseObjectDecoding.h"
#include "service/DatabaseObjectSQL.h"
#include "service/DatabaseServicePrivate.h"
#include "service/DBError.h"
#include "service/StripDefiner.h"

namespace {

void ignoreRows(const ResultRow &) {}

}

QFuture<QList<DatabaseObjectInfo>> DatabaseService::listDatabaseObjects(const QString &database)
{
    return d->submit<QList<DatabaseObjectInfo>>([d = d.get(), database] {
        const auto listing = [&](QString (*statement)(const QString &, const SQLQuoting &)) {
            return d->collectRows([&](const SQLQuoting &quoting) { return statement(database, quoting); },
                                  d->currentDatabase());
        };
        const RowCollector triggers = listing(DatabaseObjectSQL::listTriggers);
        const RowCollector routines = listing(DatabaseObjectSQL::listRoutines);
        const RowCollector events = listing(DatabaseObjectSQL::listEvents);
        return DatabaseObjectDecoding::objects(triggers.rows, routines.rows, events.rows);
    });
}

QFuture<QString> DatabaseService::loadObjectDefinition(const DatabaseObjectInfo &object, const QString &database)
{
    return d->submit<QString>([d = d.get(), kind = object.kind, name = object.name, database] {
        const RowCollector create =
            d->collectRows(DatabaseObjectSQL::showCreate(kind, database, name), d->currentDatabase());
        return DatabaseObjectDecoding::definition(kind, create.columnNames, create.rows);
    });
}

QFuture<void> DatabaseService::dropDatabaseObject(const DatabaseObjectInfo &object, const QString &database)
{
    return d->submit<void>([d = d.get(), kind = object.kind, name = object.name, database] {
        d->runSimpleQuery(DatabaseObjectSQL::drop(kind, database, name), database, [](const ResultRow &) {});
    });
}

QFuture<void> DatabaseService::createDatabaseObject(const QString &database, const QString &definition)
{
    return d->submit<void>([d = d.get(), database, definition] {
        d->selectDatabase(database);
        d->runSimpleQuery(stripDefiner(definition), database, ignoreRows);
    });
}

QFuture<void> DatabaseService::replaceDatabaseObject(const DatabaseObjectInfo &object, const QString &database,
                                                     const QString &definition)
{
    return d->submit<void>([d = d.get(), kind = object.kind, name = object.name, database, definition] {
        const RowCollector create = d->collectRows(DatabaseObjectSQL::showCreate(kind, database, name), d->currentDatabase());
        const QString previous = DatabaseObjectDecoding::definition(kind, create.columnNames, create.rows);
        if (previous.isEmpty()) {
            throw DBError::queryFailed(QStringLiteral("The definition of ") + rawValue(kind) + u' ' + name +
                                       QStringLiteral(" could not be read; nothing was changed."));
        }
        d->selectDatabase(database);
        d->runSimpleQuery(DatabaseObjectSQL::drop(kind, database, name), database, ignoreRows);
        try {
            d->runSimpleQuery(stripDefiner(definition), database, ignoreRows);
            return;
        } catch (const std::exception &failed) {
            QString message = errorDescription(failed);
            try {
                d->runSimpleQuery(previous, database, ignoreRows);
                message += QStringLiteral("\n\nThe previous definition was restored.");
            } catch (const std::exception &restoreFailed) {
                message += QStringLiteral("\n\nThe previous ") + rawValue(kind) + u' ' + name +
                           QStringLiteral(" could not be restored: ") + errorDescription(restoreFailed) +
                           QStringLiteral("\n\n") + previous;
            }
            throw DBError::queryFailed(message);
        }
    });
}
