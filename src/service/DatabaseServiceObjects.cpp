#include "service/DatabaseService.h"

#include "service/DatabaseObjectDecoding.h"
#include "service/DatabaseObjectSQL.h"
#include "service/DatabaseServicePrivate.h"

QFuture<QList<DatabaseObjectInfo>> DatabaseService::listDatabaseObjects(const QString &database)
{
    return d->submit<QList<DatabaseObjectInfo>>([d = d.get(), database] {
        const RowCollector triggers =
            d->collectRows(DatabaseObjectSQL::listTriggers(database, d->sqlQuoting()), d->currentDatabase());
        const RowCollector routines =
            d->collectRows(DatabaseObjectSQL::listRoutines(database, d->sqlQuoting()), d->currentDatabase());
        const RowCollector events =
            d->collectRows(DatabaseObjectSQL::listEvents(database, d->sqlQuoting()), d->currentDatabase());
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
