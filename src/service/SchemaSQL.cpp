#include "service/SchemaSQL.h"

#include <QStringList>

namespace SchemaSQL {

QString listDatabases()
{
    return QStringLiteral("SHOW DATABASES");
}

// MariaDB lists sequences with a type of their own; they are tables to read
// and dump like any other. (System-versioned tables show as BASE TABLE.)
QString listTables(const QString &database, TableListKind kind)
{
    const QString filter = kind == TableListKind::tables
                               ? QStringLiteral(" WHERE Table_type IN ('BASE TABLE', 'SEQUENCE')")
                               : QStringLiteral(" WHERE Table_type = 'VIEW'");
    return QStringLiteral("SHOW FULL TABLES FROM ") + quoteIdentifier(database) + filter;
}

QString describeColumns(const QString &database, const QString &table)
{
    return QStringLiteral("DESCRIBE ") + qualifiedTableName(database, table);
}

QString listIndexes(const QString &database, const QString &table)
{
    return QStringLiteral("SHOW INDEX FROM ") + qualifiedTableName(database, table);
}

// Both catalogue tables are filtered by the constant schema and table, so the
// server opens only this table's definition: filtered through the join alone,
// REFERENTIAL_CONSTRAINTS would read every table of every database. Within one
// table a foreign key's name is unique.
QString listForeignKeys(const QString &database, const QString &table, const SQLQuoting &quoting)
{
    const QString schemaLiteral = quoting.literal(database);
    const QString tableLiteral = quoting.literal(table);
    return QStringList{
        QStringLiteral("SELECT"),
        QStringLiteral("    kcu.CONSTRAINT_NAME,"),
        QStringLiteral("    kcu.COLUMN_NAME,"),
        QStringLiteral("    kcu.REFERENCED_TABLE_SCHEMA,"),
        QStringLiteral("    kcu.REFERENCED_TABLE_NAME,"),
        QStringLiteral("    kcu.REFERENCED_COLUMN_NAME,"),
        QStringLiteral("    rc.UPDATE_RULE,"),
        QStringLiteral("    rc.DELETE_RULE,"),
        QStringLiteral("    kcu.ORDINAL_POSITION"),
        QStringLiteral("FROM information_schema.KEY_COLUMN_USAGE kcu"),
        QStringLiteral("JOIN information_schema.REFERENTIAL_CONSTRAINTS rc"),
        QStringLiteral("  ON rc.CONSTRAINT_NAME = kcu.CONSTRAINT_NAME"),
        QStringLiteral("WHERE kcu.TABLE_SCHEMA = ") + schemaLiteral,
        QStringLiteral("  AND kcu.TABLE_NAME = ") + tableLiteral,
        QStringLiteral("  AND rc.CONSTRAINT_SCHEMA = ") + schemaLiteral,
        QStringLiteral("  AND rc.TABLE_NAME = ") + tableLiteral,
        QStringLiteral("  AND kcu.REFERENCED_TABLE_NAME IS NOT NULL"),
        QStringLiteral("ORDER BY kcu.CONSTRAINT_NAME, kcu.ORDINAL_POSITION"),
    }.join(u'\n');
}

QString tableInformation(const QString &database, const QString &table, const SQLQuoting &quoting)
{
    return QStringList{
        QStringLiteral("SELECT TABLE_TYPE, ENGINE, TABLE_ROWS, TABLE_COLLATION, CREATE_TIME, UPDATE_TIME, "
                       "TABLE_COMMENT"),
        QStringLiteral("FROM information_schema.TABLES"),
        QStringLiteral("WHERE TABLE_SCHEMA = ") + quoting.literal(database) + QStringLiteral(" AND TABLE_NAME = ")
            + quoting.literal(table),
        QStringLiteral("LIMIT 1"),
    }.join(u'\n');
}

QString tableEngine(const QString &database, const QString &table, const SQLQuoting &quoting)
{
    return QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = ") + quoting.literal(database)
           + QStringLiteral(" AND TABLE_NAME = ") + quoting.literal(table);
}

QString showCreate(const QString &database, const QString &table, bool isView)
{
    return (isView ? QStringLiteral("SHOW CREATE VIEW ") : QStringLiteral("SHOW CREATE TABLE "))
           + qualifiedTableName(database, table);
}

}
