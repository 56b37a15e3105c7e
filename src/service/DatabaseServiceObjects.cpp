#include "service/DatabaseService.h"

#include "service/DatabaseObjectDecoding.h"
#include "service/DatabaseObjectSQL.h"
#include "service/DatabaseServicePrivate.h"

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
