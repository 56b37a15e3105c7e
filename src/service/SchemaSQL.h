#pragma once

#include "service/SQLQuoting.h"

#include <QString>

// The statements that read a server's schema. Names are always quoted here:
// as identifiers, or as literals with the quoting of the connection they go to.
namespace SchemaSQL {

enum class TableListKind { tables, views };

QString listDatabases();
QString listTables(const QString &database, TableListKind kind);
QString describeColumns(const QString &database, const QString &table);
QString listIndexes(const QString &database, const QString &table);
QString listForeignKeys(const QString &database, const QString &table, const SQLQuoting &quoting);
QString tableInformation(const QString &database, const QString &table, const SQLQuoting &quoting);
QString tableEngine(const QString &database, const QString &table, const SQLQuoting &quoting);
QString showCreate(const QString &database, const QString &table, bool isView);

}
