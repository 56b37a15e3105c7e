/*
 * Checks the rules behind the object browser as plain functions, without a window or a server.
 * Small tables of cases feed objects in and compare the row texts, messages and selections that
 * come out. The selection tests share one constant list, whose order matters because "first of the
 * kind" and "first of all" are read from it. Selected objects are compared by id, which joins kind
 * and name, as in "procedure:p".
 */
#include "views/structure/DatabaseObjectBrowserRules.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace Rules = DatabaseObjectBrowserRules;

namespace {

using Kind = DatabaseObjectInfo::Kind;

// An omitted detail or timing is nullopt, which the cases below keep apart from an empty string.
DatabaseObjectInfo object(Kind kind, const QString &name, std::optional<QString> detail = std::nullopt,
                          std::optional<QString> timing = std::nullopt)
{
    return DatabaseObjectInfo{kind, name, std::move(detail), std::move(timing)};
}

// As the loader orders them: by kind's raw value, then by name.
const QList<DatabaseObjectInfo> listed = {
    object(Kind::event, "nightly", "ENABLED"),
    object(Kind::function, "p"),
    object(Kind::procedure, "a_first"),
    object(Kind::procedure, "p"),
};

}

TEST(DatabaseObjectBrowserRules, RowTexts)
{
    // The two texts part ways when something is missing. A trigger with a timing but no table
    // gives the subtitle "BEFORE on " with its trailing space, while the second line is just
    // "BEFORE"; a routine gives an empty subtitle but no second line at all.
    const struct {
        DatabaseObjectInfo object;
        const char *subtitle;
        std::optional<QString> secondLine;
    } cases[] = {
        {object(Kind::trigger, "t", "orders", "AFTER"), "AFTER on orders", QString("AFTER on orders")},
        {object(Kind::trigger, "t", "orders"), "orders", QString("orders")},
        {object(Kind::trigger, "t", std::nullopt, "BEFORE"), "BEFORE on ", QString("BEFORE")},
        {object(Kind::trigger, "t", "", "BEFORE"), "BEFORE on ", QString("BEFORE")},
        {object(Kind::event, "e", "ENABLED"), "Status: ENABLED", QString("Status: ENABLED")},
        {object(Kind::event, "e", "SLAVESIDE_DISABLED"), "Status: SLAVESIDE_DISABLED",
         QString("Status: SLAVESIDE_DISABLED")},
        {object(Kind::procedure, "p"), "", std::nullopt},
        {object(Kind::function, "f"), "", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Rules::rowSubtitle(c.object), c.subtitle) << c.object.id().toStdString();
        EXPECT_EQ(Rules::rowSecondLine(c.object), c.secondLine) << c.object.id().toStdString();
    }
    EXPECT_EQ(Rules::emptyListText(Kind::trigger), "No triggers found.");
    EXPECT_EQ(Rules::emptyListText(Kind::event), "No events found.");
    EXPECT_EQ(Rules::dropConfirmationMessage(object(Kind::procedure, "p")), "Delete procedure p?");
    // The name goes into the question as it is: the backtick is not doubled, since this is text to
    // read and not SQL.
    EXPECT_EQ(Rules::dropConfirmationMessage(object(Kind::trigger, "a`b")), "Delete trigger a`b?");
}

TEST(DatabaseObjectBrowserRules, SelectionAfterALoad)
{
    // The fallbacks run in order: the current object if still listed, the first of the wanted
    // kind, the first of all, then nothing. The current object wins even against the kind:
    // function p stays selected although procedures are asked for.
    const struct {
        const char *name;
        QList<DatabaseObjectInfo> objects;
        std::optional<DatabaseObjectInfo> current;
        Kind kind;
        std::optional<QString> selectedID;
    } cases[] = {
        {"empty list", {}, object(Kind::procedure, "p"), Kind::procedure, std::nullopt},
        {"kept while listed", listed, object(Kind::function, "p"), Kind::procedure, QString("function:p")},
        {"first of the kind", listed, std::nullopt, Kind::procedure, QString("procedure:a_first")},
        {"gone: first of the kind", listed, object(Kind::procedure, "dropped"), Kind::procedure,
         QString("procedure:a_first")},
        {"none of the kind: first of all", listed, std::nullopt, Kind::trigger, QString("event:nightly")},
    };
    for (const auto &c : cases) {
        const std::optional<DatabaseObjectInfo> selected = Rules::selectionAfterLoad(c.objects, c.current, c.kind);
        EXPECT_EQ(selected ? std::optional<QString>(selected->id()) : std::nullopt, c.selectedID) << c.name;
    }
}

TEST(DatabaseObjectBrowserRules, SelectionForAKind)
{
    // Unlike after a load, there is no fallback to another kind: asking for triggers in a list
    // without any selects nothing.
    const struct {
        const char *name;
        std::optional<DatabaseObjectInfo> current;
        Kind kind;
        std::optional<QString> selectedID;
    } cases[] = {
        {"kept when the kind lists it", object(Kind::procedure, "p"), Kind::procedure, QString("procedure:p")},
        // Same name, other kind: another object.
        {"first of the new kind", object(Kind::procedure, "p"), Kind::function, QString("function:p")},
        {"first when none", std::nullopt, Kind::procedure, QString("procedure:a_first")},
        {"none of the kind", object(Kind::procedure, "p"), Kind::trigger, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<DatabaseObjectInfo> selected = Rules::selectionForKind(listed, c.current, c.kind);
        EXPECT_EQ(selected ? std::optional<QString>(selected->id()) : std::nullopt, c.selectedID) << c.name;
    }
    EXPECT_EQ(Rules::named(listed, Kind::function, "p"), listed[1]);
    // Names are matched by case, so "P" does not find "p".
    EXPECT_EQ(Rules::named(listed, Kind::function, "P"), std::nullopt);
    // Filtering keeps the order of the list, which the "first of the kind" cases depend on.
    EXPECT_EQ(Rules::filtered(listed, Kind::procedure), (QList<DatabaseObjectInfo>{listed[2], listed[3]}));
}
