/*
 * Tests the small value types that describe a database schema: their ids, equality and hashes, the
 * facts parsed out of column type text, the SQL templates for new objects, and the raw texts of
 * enumerations. Records are built in memory, so no database is needed. Several tests run a table
 * of inputs and expected results through one method, with a trace naming the row that failed. To
 * cover a new case there, add a row.
 */
#include "model/ColumnInfo.h"
#include "model/ContentTab.h"
#include "model/DatabaseDumpObject.h"
#include "model/DatabaseObjectInfo.h"
#include "model/QueryExportFormat.h"
#include "model/SidebarItem.h"
#include "model/TableDetails.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The parsing methods under test work from the type text, so the other fields keep their defaults.
ColumnInfo columnOfType(const QString &type)
{
    ColumnInfo column;
    column.type = type;
    return column;
}

// Leaving detail out gives an object with no detail, which is different from one whose detail is
// an empty string.
DatabaseObjectInfo object(DatabaseObjectInfo::Kind kind, const QString &name,
                          std::optional<QString> detail = std::nullopt)
{
    DatabaseObjectInfo result;
    result.kind = kind;
    result.name = name;
    result.detail = detail;
    return result;
}

}  // namespace

TEST(SidebarItem, IdentityIgnoresKindButEqualityDoesNot)
{
    const SidebarItem table{"shop", "orders", SidebarItem::Kind::table};
    const SidebarItem view{"shop", "orders", SidebarItem::Kind::view};
    // The id joins database and name only, so code that must tell a table from a view of the same
    // name has to compare the items themselves.
    EXPECT_EQ(table.id(), "shop.orders");
    EXPECT_EQ(table.id(), view.id());
    EXPECT_NE(table, view);
    // The repeated table collapses, but the view stays despite sharing its id: the set works by
    // equality, which includes the kind.
    EXPECT_EQ(QSet<SidebarItem>({table, view, table}).size(), 2);
}

TEST(ColumnInfo, BitWidthReadsTheParenthesisedWholeNumber)
{
    // An empty width means no answer, which differs from 0. Plain bit is one bit wide, and so is
    // "bit(8", whose parenthesis never closes. Inside a closed pair only a whole number counts: a
    // plus sign is accepted, while spaces, letters or nothing give no width. The twenty-digit
    // number does not fit in qint64, so it gives none either.
    const struct {
        const char *type;
        std::optional<qint64> width;
    } cases[] = {
        {"bit", 1},        {"BIT", 1},          {"BIT(8)", 8},     {"bit(64)", 64},
        {"bit(+8)", 8},    {"bit(8", 1},        {"bit()", {}},     {"bit(x)", {}},
        {"bit( 8)", {}},   {"bit(8 )", {}},     {"bigint", {}},    {"binary(16)", {}},
        {"", {}},          {"bit(99999999999999999999)", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(columnOfType(c.type).bitWidth(), c.width);
    }
}

TEST(ColumnInfo, BinaryLikeTypes)
{
    // Letter case and a length in parentheses do not matter. Words quoted inside an enum or set
    // list must not count, so searching the whole type text for "binary" or "blob" would break
    // these rows.
    const struct {
        const char *type;
        bool binary;
    } cases[] = {
        {"varbinary(16)", true}, {"longblob", true},      {"BINARY(16)", true}, {"tinyblob", true},
        {"bytea", true},         {"bit(1)", false},       {"varchar(255)", false}, {"", false},
        {"enum('binary','json','unsigned')", false}, {"set('blob')", false}, {"binary", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(columnOfType(c.type).isBinaryLike(), c.binary);
    }
}

TEST(ColumnInfo, BaseNameAndUnsignedAttribute)
{
    // The base name is the lower case word before any parenthesis or space. Unsigned counts only
    // as an attribute after the type, not as a quoted enum value. The row with 'a) unsigned' has a
    // closing parenthesis inside the quotes, so cutting the text at the first one would wrongly
    // find the attribute.
    const struct {
        const char *type;
        const char *base;
        bool isUnsigned;
    } cases[] = {
        {"int(10) unsigned zerofill", "int", true},
        {"INT UNSIGNED", "int", true},
        {"integer", "integer", false},
        {"decimal(10,2) unsigned", "decimal", true},
        {"enum('binary','json','unsigned')", "enum", false},
        {"enum('a) unsigned','b')", "enum", false},
        {"enum('update','date')", "enum", false},
        {"datetime(3)", "datetime", false},
        {"bigint(20)", "bigint", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const ColumnInfo column = columnOfType(c.type);
        EXPECT_EQ(column.typeBaseName(), QString::fromUtf8(c.base));
        EXPECT_EQ(column.isUnsigned(), c.isUnsigned);
    }
}

TEST(ColumnInfo, EveryDecodedColumnGetsItsOwnId)
{
    // Two columns built separately get different ids even when their contents match, so an id
    // identifies one built record, not a column name.
    EXPECT_NE(ColumnInfo{}.id, ColumnInfo{}.id);
}

TEST(TableDetails, HasCommentOnlyForVisibleText)
{
    // A comment made only of spaces, tabs and line breaks counts as none, just like a missing or
    // empty one.
    const struct {
        std::optional<QString> comment;
        bool has;
    } cases[] = {
        {std::nullopt, false}, {QString(), false}, {" \n \t", false}, {" a ", true},
    };
    for (const auto &c : cases) {
        // The placeholder keeps the row without a comment apart from the row with an empty one in
        // a failure message.
        SCOPED_TRACE(c.comment.value_or("<none>").toStdString());
        TableDetails details;
        details.comment = c.comment;
        EXPECT_EQ(details.hasComment(), c.has);
    }
}

TEST(DatabaseObjectInfo, IdentityAndEquality)
{
    using Kind = DatabaseObjectInfo::Kind;
    // The kind is part of the id, so a procedure and a function that share a name stay distinct.
    EXPECT_EQ(object(Kind::procedure, "p1").id(), "procedure:p1");
    EXPECT_EQ(object(Kind::function, "p1").id(), "function:p1");

    const DatabaseObjectInfo absent = object(Kind::event, "nightly");
    // An explicitly empty detail is a value, so this object differs from the one with no detail,
    // in its hash as well as in equality.
    const DatabaseObjectInfo empty = object(Kind::event, "nightly", QString(""));
    EXPECT_NE(absent, empty);
    EXPECT_NE(qHash(absent), qHash(empty));
    // Equal objects must hash alike, or lookups in a QSet or QHash would miss them.
    EXPECT_EQ(qHash(absent), qHash(DatabaseObjectInfo(absent)));
}

TEST(DatabaseObjectInfo, NewObjectTemplates)
{
    using Kind = DatabaseObjectInfo::Kind;
    // A name made only of spaces counts as no name, so the default is used.
    EXPECT_EQ(DatabaseObjectInfo::newObjectTemplate(Kind::trigger, "   "),
              "CREATE TRIGGER `trg_new_object`\n"
              "BEFORE INSERT ON `your_table`\n"
              "FOR EACH ROW\n"
              "BEGIN\n"
              "    SET NEW.created_at = COALESCE(NEW.created_at, NOW());\n"
              "END");
    // A name with visible text is used as given: the outer spaces stay inside the backticks and
    // are not trimmed.
    EXPECT_TRUE(DatabaseObjectInfo::newObjectTemplate(Kind::trigger, " t1 ").startsWith("CREATE TRIGGER ` t1 `\n"));
    // The backtick in the name is doubled, which keeps the rest of the text inside the quoted
    // identifier instead of ending it early.
    EXPECT_TRUE(DatabaseObjectInfo::newObjectTemplate(Kind::procedure, "a`; DROP TABLE t; --")
                    .startsWith("CREATE PROCEDURE `a``; DROP TABLE t; --`()\n"));
    EXPECT_EQ(DatabaseObjectInfo::newObjectTemplate(Kind::procedure, ""),
              "CREATE PROCEDURE `proc_new_object`()\nBEGIN\n    SELECT NOW() AS `current_time`;\nEND");
    // A line break alone is also treated as a blank name.
    EXPECT_EQ(DatabaseObjectInfo::newObjectTemplate(Kind::function, "\n"),
              "CREATE FUNCTION `fn_new_object`()\nRETURNS INT\nDETERMINISTIC\nBEGIN\n    RETURN 1;\nEND");
    EXPECT_EQ(DatabaseObjectInfo::newObjectTemplate(Kind::event, "purge"),
              "CREATE EVENT `purge`\nON SCHEDULE EVERY 1 DAY\nDO\nBEGIN\n    SELECT NOW();\nEND");
}

TEST(DatabaseObjectInfo, KindTexts)
{
    using Kind = DatabaseObjectInfo::Kind;
    const struct {
        Kind kind;
        const char *title;
        const char *plural;
        const char *defaultName;
    } cases[] = {
        {Kind::trigger, "Trigger", "Triggers", "trg_new_object"},
        {Kind::procedure, "Procedure", "Procedures", "proc_new_object"},
        {Kind::function, "Function", "Functions", "fn_new_object"},
        {Kind::event, "Event", "Events", "evt_new_object"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DatabaseObjectInfo::title(c.kind), c.title);
        EXPECT_EQ(DatabaseObjectInfo::pluralTitle(c.kind), c.plural);
        EXPECT_EQ(DatabaseObjectInfo::defaultObjectName(c.kind), c.defaultName);
        // Ties the two methods together: the template for an empty name must quote the same
        // default that defaultObjectName returns.
        EXPECT_TRUE(DatabaseObjectInfo::newObjectTemplate(c.kind, "").contains(QString("`") + c.defaultName + "`"));
    }
}

TEST(DatabaseDumpObject, IdentityNamesTheKind)
{
    const DatabaseDumpObject table{"orders", DatabaseDumpObject::Kind::table};
    const DatabaseDumpObject view{"orders", DatabaseDumpObject::Kind::view};
    // Unlike a sidebar item, a dump object puts its kind in the id, so a table and a view with the
    // same name get different ids.
    EXPECT_EQ(table.id(), "table:orders");
    EXPECT_EQ(view.id(), "view:orders");
    EXPECT_NE(table, view);
}

// Raw values read back exactly; any other text, other case included, is no value.
template <typename E>
void expectRawValues(const QList<std::pair<E, QString>> &expected, const QStringList &rejected)
{
    // Collects the values in the order the caller lists them, for the comparison with allCases
    // below.
    QList<E> order;
    for (const auto &[value, text] : expected) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(rawValue(value), text);
        EXPECT_EQ(fromRawValue<E>(text), value);
        order.append(value);
    }
    // The expected list must therefore be complete and in the same order as allCases. An
    // enumerator that allCases returns but the caller left out fails here.
    EXPECT_EQ(allCases<E>(), order);
    for (const QString &text : rejected) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(fromRawValue<E>(text), std::nullopt);
    }
}

TEST(RawValues, ReadBackExactlyAndRefuseEverythingElse)
{
    // The refused texts cover wrong case, the empty string and a leading space, so reading neither
    // folds case nor trims.
    expectRawValues<ContentTab>(
        {{ContentTab::content, "Content"}, {ContentTab::query, "Query"}, {ContentTab::structure, "Structure"}},
        {"content", "QUERY", "", " Query"});
    using ObjectKind = DatabaseObjectInfo::Kind;
    expectRawValues<ObjectKind>({{ObjectKind::trigger, "trigger"},
                                 {ObjectKind::procedure, "procedure"},
                                 {ObjectKind::function, "function"},
                                 {ObjectKind::event, "event"}},
                                {"Trigger", "routine"});
    using DumpKind = DatabaseDumpObject::Kind;
    expectRawValues<DumpKind>({{DumpKind::table, "table"}, {DumpKind::view, "view"}}, {"TABLE", "VIEW"});
    // The text "insert" is refused although it begins "insertStatements": a prefix is not enough.
    expectRawValues<QueryExportFormat>({{QueryExportFormat::csv, "csv"},
                                        {QueryExportFormat::json, "json"},
                                        {QueryExportFormat::insertStatements, "insertStatements"}},
                                       {"CSV", "insert"});
}

TEST(RawValues, EnumerationsHashInSets)
{
    const QSet<ContentTab> tabs{ContentTab::query, ContentTab::query, ContentTab::content};
    EXPECT_EQ(tabs.size(), 2);
    // The hash of an enumerator equals the hash of its raw text, so changing that text changes the
    // hash too.
    EXPECT_EQ(qHash(QueryExportFormat::json), qHash(QStringLiteral("json")));
}
