/*
 * Compares the text of catalog and drop statements with literal strings; nothing is sent to a
 * server. A name enters a statement either as an identifier in backticks or as a string literal in
 * an information_schema condition, and each test covers one of the two. The match is exact, so
 * spacing, column order and sort order in the builders are fixed here too.
 */
#include "service/DatabaseObjectSQL.h"
#include "service/SchemaSQL.h"

#include <gtest/gtest.h>

namespace {

// The name holds a backtick, a quote and, at its end, one backslash. The first matters inside
// identifiers, the other two inside literals, so quoting of the wrong kind shows up.
const QString oddDatabase = QStringLiteral("d`b'x\\");
const QString oddTable = QStringLiteral("t`1");

TEST(SchemaSQL, QuotesNamesAsIdentifiers)
{
    struct Case {
        QString sql;
        const char *expected;
    };
    // As an identifier only the backtick is doubled; the quote and the backslash stay single, the
    // latter written as two characters in C++.
    const Case cases[] = {
        {SchemaSQL::listDatabases(), "SHOW DATABASES"},
        {SchemaSQL::listTables(oddDatabase, SchemaSQL::TableListKind::tables),
         "SHOW FULL TABLES FROM `d``b'x\\` WHERE Table_type IN ('BASE TABLE', 'SEQUENCE')"},
        {SchemaSQL::listTables(oddDatabase, SchemaSQL::TableListKind::views),
         "SHOW FULL TABLES FROM `d``b'x\\` WHERE Table_type = 'VIEW'"},
        {SchemaSQL::describeColumns(oddDatabase, oddTable), "DESCRIBE `d``b'x\\`.`t``1`"},
        {SchemaSQL::listIndexes(oddDatabase, oddTable), "SHOW INDEX FROM `d``b'x\\`.`t``1`"},
        {SchemaSQL::showCreate(oddDatabase, oddTable, false), "SHOW CREATE TABLE `d``b'x\\`.`t``1`"},
        {SchemaSQL::showCreate(oddDatabase, oddTable, true), "SHOW CREATE VIEW `d``b'x\\`.`t``1`"},
        {DatabaseObjectSQL::showCreate(DatabaseObjectInfo::Kind::trigger, oddDatabase, oddTable),
         "SHOW CREATE TRIGGER `d``b'x\\`.`t``1`"},
        {DatabaseObjectSQL::showCreate(DatabaseObjectInfo::Kind::procedure, "s", "p"), "SHOW CREATE PROCEDURE `s`.`p`"},
        {DatabaseObjectSQL::showCreate(DatabaseObjectInfo::Kind::function, "s", "f"), "SHOW CREATE FUNCTION `s`.`f`"},
        {DatabaseObjectSQL::showCreate(DatabaseObjectInfo::Kind::event, "s", "e"), "SHOW CREATE EVENT `s`.`e`"},
        {DatabaseObjectSQL::drop(DatabaseObjectInfo::Kind::trigger, "s", "t"), "DROP TRIGGER `s`.`t`"},
        {DatabaseObjectSQL::drop(DatabaseObjectInfo::Kind::procedure, "s", "p"), "DROP PROCEDURE `s`.`p`"},
        {DatabaseObjectSQL::drop(DatabaseObjectInfo::Kind::function, oddDatabase, oddTable),
         "DROP FUNCTION `d``b'x\\`.`t``1`"},
        {DatabaseObjectSQL::drop(DatabaseObjectInfo::Kind::event, "s", "e"), "DROP EVENT `s`.`e`"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.sql.toStdString(), c.expected);
}

TEST(SchemaSQL, InformationSchemaStatementsQuoteNamesAsLiterals)
{
    // In literals it is the other way round: quote and backslash double, the backtick stays. A
    // lone backslash at the end would otherwise escape the closing quote in the server's default
    // mode.
    const SQLQuoting quoting(false);
    // The join matches on the constraint name alone, so the two rc conditions tie the rules to
    // this table; without them an equal name elsewhere would add rows.
    // SchemaRowDecoding::foreignKeys reads the cells in this order.
    EXPECT_EQ(SchemaSQL::listForeignKeys(oddDatabase, oddTable, quoting).toStdString(),
              "SELECT\n"
              "    kcu.CONSTRAINT_NAME,\n"
              "    kcu.COLUMN_NAME,\n"
              "    kcu.REFERENCED_TABLE_SCHEMA,\n"
              "    kcu.REFERENCED_TABLE_NAME,\n"
              "    kcu.REFERENCED_COLUMN_NAME,\n"
              "    rc.UPDATE_RULE,\n"
              "    rc.DELETE_RULE,\n"
              "    kcu.ORDINAL_POSITION\n"
              "FROM information_schema.KEY_COLUMN_USAGE kcu\n"
              "JOIN information_schema.REFERENTIAL_CONSTRAINTS rc\n"
              "  ON rc.CONSTRAINT_NAME = kcu.CONSTRAINT_NAME\n"
              "WHERE kcu.TABLE_SCHEMA = 'd`b''x\\\\'\n"
              "  AND kcu.TABLE_NAME = 't`1'\n"
              "  AND rc.CONSTRAINT_SCHEMA = 'd`b''x\\\\'\n"
              "  AND rc.TABLE_NAME = 't`1'\n"
              "  AND kcu.REFERENCED_TABLE_NAME IS NOT NULL\n"
              "ORDER BY kcu.CONSTRAINT_NAME, kcu.ORDINAL_POSITION");
    // tableDetails reads these seven cells by position, so a column moved here would land in the
    // wrong field.
    EXPECT_EQ(SchemaSQL::tableInformation(oddDatabase, oddTable, quoting).toStdString(),
              "SELECT TABLE_TYPE, ENGINE, TABLE_ROWS, TABLE_COLLATION, CREATE_TIME, UPDATE_TIME, TABLE_COMMENT\n"
              "FROM information_schema.TABLES\n"
              "WHERE TABLE_SCHEMA = 'd`b''x\\\\' AND TABLE_NAME = 't`1'\n"
              "LIMIT 1");
    EXPECT_EQ(SchemaSQL::tableEngine(oddDatabase, oddTable, quoting).toStdString(),
              "SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'd`b''x\\\\' AND TABLE_NAME = 't`1'");
    EXPECT_EQ(DatabaseObjectSQL::listTriggers(oddDatabase, quoting).toStdString(),
              "SELECT TRIGGER_NAME, EVENT_OBJECT_TABLE, ACTION_TIMING\nFROM information_schema.TRIGGERS\n"
              "WHERE EVENT_OBJECT_SCHEMA = 'd`b''x\\\\'\nORDER BY TRIGGER_NAME");
    // Procedures and functions share one list; sorting by type first keeps each kind together.
    EXPECT_EQ(DatabaseObjectSQL::listRoutines("s", quoting).toStdString(),
              "SELECT ROUTINE_TYPE, ROUTINE_NAME\nFROM information_schema.ROUTINES\n"
              "WHERE ROUTINE_SCHEMA = 's'\nORDER BY ROUTINE_TYPE, ROUTINE_NAME");
    EXPECT_EQ(DatabaseObjectSQL::listEvents("s", quoting).toStdString(),
              "SELECT EVENT_NAME, STATUS\nFROM information_schema.EVENTS\nWHERE EVENT_SCHEMA = 's'\nORDER BY EVENT_NAME");
}

}
