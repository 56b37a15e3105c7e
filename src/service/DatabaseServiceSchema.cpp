/*
 * Answers questions about databases, tables, views, columns, indexes and foreign keys without
 * blocking the caller. Each method submits a lambda to the worker, where SchemaSQL builds the
 * statement, collectRows runs it with the current database, and SchemaRowDecoding or RowCells
 * turns the raw rows into the result. Arguments are captured by value because the lambda may run
 * after the method has returned. The private object is captured as a bare pointer, so it must
 * outlive the tasks queued on it.
 */
#include "service/DatabaseService.h"

#include "service/DatabaseServicePrivate.h"
#include "service/RowCells.h"
#include "service/SchemaRowDecoding.h"
#include "service/SchemaSQL.h"

// Each operation is one worker task, so its statements run back to back and
// read the quoting of the connection they are sent on.

QFuture<QStringList> DatabaseService::listDatabases()
{
    return d->submit<QStringList>([d = d.get()] {
        return SchemaRowDecoding::firstCells(d->collectRows(SchemaSQL::listDatabases(), d->currentDatabase()).rows);
    });
}

QFuture<QStringList> DatabaseService::listTables(const QString &database)
{
    return d->submit<QStringList>([d = d.get(), database] {
        const QString sql = SchemaSQL::listTables(database, SchemaSQL::TableListKind::tables);
        return SchemaRowDecoding::firstCells(d->collectRows(sql, d->currentDatabase()).rows);
    });
}

QFuture<QStringList> DatabaseService::listViews(const QString &database)
{
    return d->submit<QStringList>([d = d.get(), database] {
        const QString sql = SchemaSQL::listTables(database, SchemaSQL::TableListKind::views);
        return SchemaRowDecoding::firstCells(d->collectRows(sql, d->currentDatabase()).rows);
    });
}

QFuture<QList<ColumnInfo>> DatabaseService::describeColumns(const QString &database, const QString &table)
{
    return d->submit<QList<ColumnInfo>>([d = d.get(), database, table] {
        const QString sql = SchemaSQL::describeColumns(database, table);
        return SchemaRowDecoding::columns(d->collectRows(sql, d->currentDatabase()).rows);
    });
}

QFuture<QList<IndexInfo>> DatabaseService::listIndexes(const QString &database, const QString &table)
{
    return d->submit<QList<IndexInfo>>([d = d.get(), database, table] {
        const QString sql = SchemaSQL::listIndexes(database, table);
        return SchemaRowDecoding::indexes(d->collectRows(sql, d->currentDatabase()).rows);
    });
}

QFuture<QList<ForeignKeyInfo>> DatabaseService::listForeignKeys(const QString &database, const QString &table)
{
    return d->submit<QList<ForeignKeyInfo>>([d = d.get(), database, table] {
        // This statement is handed over as a builder instead of finished text, because its quoting
        // depends on the connection it goes out on. The builder holds references to the task's own
        // copies of database and table, so it must not be kept beyond this task.
        const auto sql = [&](const SQLQuoting &quoting) {
            return SchemaSQL::listForeignKeys(database, table, quoting);
        };
        return SchemaRowDecoding::foreignKeys(d->collectRows(sql, d->currentDatabase()).rows, database);
    });
}

QFuture<TableDetails> DatabaseService::loadTableDetails(const QString &database, const QString &table, bool isView)
{
    return d->submit<TableDetails>([d = d.get(), database, table, isView] {
        const RowCollector information =
            d->collectRows([&](const SQLQuoting &quoting) { return SchemaSQL::tableInformation(database, table, quoting); },
                           d->currentDatabase());
        const RowCollector create =
            d->collectRows(SchemaSQL::showCreate(database, table, isView), d->currentDatabase());
        // isView goes both to the SHOW CREATE builder and to the decoder. The two must get the
        // same value, since the rows are read according to the statement that was asked.
        return SchemaRowDecoding::tableDetails(information.rows, create.rows, isView);
    });
}

QFuture<QString> DatabaseService::showCreateTable(const QString &database, const QString &table)
{
    return d->submit<QString>([d = d.get(), database, table] {
        const RowCollector create = d->collectRows(SchemaSQL::showCreate(database, table, false), d->currentDatabase());
        // SHOW CREATE TABLE answers with one row that holds the name in column 0 and the CREATE
        // text in column 1, hence the cell (0, 1).
        return RowCells::orDefault(create.rows, 0, 1);
    });
}
