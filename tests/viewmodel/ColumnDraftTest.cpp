/*
 * Checks how a column draft is started, from nothing or from an existing column's description, and
 * how it is written as the definition part of a MySQL statement. The default mode, the default
 * text and the expression flag work together: the mode says whether a DEFAULT clause is wanted,
 * and the flag says whether its text goes in bare or quoted. The type and expression presets are
 * compared by raw value and order.
 */
#include "viewmodel/ColumnDraft.h"
#include "viewmodel/MySQLDefaultExpressionPreset.h"
#include "viewmodel/MySQLTypePreset.h"

#include "service/SQLQuoting.h"

#include <gtest/gtest.h>

namespace {

// Handed to the draft as its quoting function, so the definitions below show escaping for a
// session where backslash is an escape character.
QString quoted(QStringView text)
{
    return SQLQuoting().literal(text);
}

// The parameters are not in the order of the struct: autoIncrement comes last here but fourth in
// the braces. Both flags are bool, so a swap would still compile.
ColumnDraft draft(QString type, bool nullable, ColumnDraft::DefaultMode mode, QString value = {}, bool expression = false,
                  bool autoIncrement = false)
{
    return ColumnDraft{QStringLiteral("c"), type, nullable, autoIncrement, mode, value, expression};
}

TEST(ColumnDraft, PresetsKeepTheirOrderAndRawValues)
{
    QStringList types;
    for (const MySQLTypePreset preset : allCases<MySQLTypePreset>())
        types.append(rawValue(preset));
    EXPECT_EQ(types, (QStringList{"TINYINT", "INT", "BIGINT", "DECIMAL(10,2)", "DOUBLE", "VARCHAR(255)", "TEXT", "LONGTEXT",
                                  "DATE", "DATETIME", "TIMESTAMP", "BOOLEAN", "JSON", "BLOB"}));
    QStringList expressions;
    for (const MySQLDefaultExpressionPreset preset : allCases<MySQLDefaultExpressionPreset>())
        expressions.append(rawValue(preset));
    EXPECT_EQ(expressions, (QStringList{"CURRENT_TIMESTAMP", "NOW()", "CURRENT_DATE", "CURRENT_TIME", "LOCALTIMESTAMP",
                                        "UUID()", "UTC_TIMESTAMP()"}));
    QStringList modes;
    for (const ColumnDraft::DefaultMode mode : allCases<ColumnDraft::DefaultMode>())
        modes.append(rawValue(mode));
    EXPECT_EQ(modes, (QStringList{"No Default", "NULL", "Value"}));
}

// Surrounding white space and letter case are ignored, but the rest must equal a whole preset.
// CURRENT_TIMESTAMP is one, while the same name with parentheses or a precision is not and counts
// as a plain value.
TEST(ColumnDraft, ExpressionDefaultsAreThePresetsLetterCaseAside)
{
    EXPECT_TRUE(isExpressionDefault(QStringLiteral("  current_timestamp \n")));
    EXPECT_TRUE(isExpressionDefault(QStringLiteral("UUID()")));
    EXPECT_FALSE(isExpressionDefault(QStringLiteral("CURRENT_TIMESTAMP()")));
    EXPECT_FALSE(isExpressionDefault(QStringLiteral("CURRENT_TIMESTAMP(3)")));
    EXPECT_FALSE(isExpressionDefault(std::nullopt));
    EXPECT_FALSE(isExpressionDefault(QString()));
    EXPECT_FALSE(isExpressionDefault(QStringLiteral("  ")));
}

TEST(ColumnDraft, DefinitionsOfDrafts)
{
    using Mode = ColumnDraft::DefaultMode;
    // Values are trimmed, and one that is blank after trimming drops the DEFAULT clause. The flag
    // alone decides about quoting: now() is bare with it and a quoted text without it. In the TEXT
    // case the two characters backslash and quote are each doubled inside the enclosing quotes.
    // The null mode writes DEFAULT NULL even beside NOT NULL.
    const struct {
        ColumnDraft draft;
        const char *expected;
    } cases[] = {
        {columnDraft(std::nullopt), "VARCHAR(255) NULL"},
        {draft("INT", false, Mode::value, " 0 "), "INT NOT NULL DEFAULT '0'"},
        {draft("INT", false, Mode::value, "  "), "INT NOT NULL"},
        {draft("INT", false, Mode::null), "INT NOT NULL DEFAULT NULL"},
        {draft("TEXT", true, Mode::value, "\\'"), "TEXT NULL DEFAULT '\\\\'''"},
        {draft("DATETIME", true, Mode::value, " now() ", true), "DATETIME NULL DEFAULT now()"},
        {draft("DATETIME", true, Mode::value, "now()", false), "DATETIME NULL DEFAULT 'now()'"},
        {draft("BIGINT", false, Mode::none, {}, false, true), "BIGINT NOT NULL AUTO_INCREMENT"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.draft.columnDefinition(quoted).toStdString(), c.expected);
}

TEST(ColumnDraft, NewColumnDraft)
{
    EXPECT_EQ(columnDraft(std::nullopt),
              (ColumnDraft{QString(), QStringLiteral("VARCHAR(255)"), true, false, ColumnDraft::DefaultMode::none, QString(), false}));
}

TEST(ColumnDraft, StartingDraftsWithoutTheServersDefinition)
{
    using Mode = ColumnDraft::DefaultMode;
    const auto info = [](const char *null, std::optional<QString> defaultValue, const char *extra = "") {
        ColumnInfo column;
        column.field = QStringLiteral("c");
        column.type = QStringLiteral("int(11)");
        column.null = QString::fromLatin1(null);
        column.defaultValue = defaultValue;
        column.extra = QString::fromLatin1(extra);
        return column;
    };
    // The text NULL as default gives the null mode only for a nullable column; for a NOT NULL one
    // the mode is none, though the text itself is kept in the draft. A missing default gives the
    // same mode with an empty text. A text that matches a preset turns the expression flag on,
    // whatever its letter case.
    const struct {
        ColumnInfo column;
        Mode mode;
        const char *value;
        bool expression;
        bool autoIncrement;
    } cases[] = {
        {info("YES", QStringLiteral("NULL"), "auto_increment"), Mode::null, "NULL", false, true},
        {info("NO", QStringLiteral("NULL")), Mode::none, "NULL", false, false},
        {info("YES", std::nullopt), Mode::none, "", false, false},
        {info("YES", QStringLiteral("current_timestamp")), Mode::value, "current_timestamp", true, false},
        {info("yes", QStringLiteral("5")), Mode::value, "5", false, false},
    };
    for (const auto &c : cases) {
        const ColumnDraft made = columnDraft(c.column);
        EXPECT_EQ(made.defaultMode, c.mode) << c.value;
        EXPECT_EQ(made.defaultValue.toStdString(), c.value);
        EXPECT_EQ(made.defaultIsExpression, c.expression) << c.value;
        EXPECT_EQ(made.isAutoIncrement, c.autoIncrement) << c.value;
        // The column's answer is compared in upper case because one case spells it "yes", which
        // must count as nullable too.
        EXPECT_EQ(made.isNullable, c.column.null.toUpper() == u"YES");
    }
}

}
