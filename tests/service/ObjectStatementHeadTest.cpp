/*
 * Checks how the head of a CREATE statement for a procedure, function, event or trigger is read.
 * Each case pairs a statement with one expected line; the parsed head is flattened to such a line,
 * so a single string comparison covers all the fields it shows.
 */
#include "service/ObjectStatementHead.h"

#include <gtest/gtest.h>

namespace {

using Kind = DatabaseObjectInfo::Kind;

struct HeadCase {
    const char *name;
    const char *text;
    // "kind database.name orReplace timing event table text-before-the-order-clause",
    // "-" for an empty part; "none" when the head cannot be read.
    const char *expected;
};

// Offsets are shown as the text before them rather than as numbers, so a failing case shows at
// once where the reader stopped.
std::string described(QStringView text, const std::optional<ObjectStatementHead> &head)
{
    if (!head)
        return "none";
    const auto part = [](const QString &value) { return value.isEmpty() ? QStringLiteral("-") : value; };
    // A negative orderClauseAt means there is no place for an order clause. TriggerWithoutOrder
    // has one right after FOR EACH ROW; TriggerWithOrder already has FOLLOWS there and gives "-".
    const QString beforeOrder = head->orderClauseAt < 0 ? QStringLiteral("-") : text.left(head->orderClauseAt).toString();
    return QStringList{rawValue(head->kind), head->database.value_or(u"-"_qs) + u'.' + head->name,
                       head->orReplace ? u"replace"_qs : u"create"_qs, part(head->timing), part(head->event),
                       part(head->table), text.left(head->createEnd).toString(), beforeOrder}
        .join(u'|')
        .toStdString();
}

class ObjectStatementHeadCases : public ::testing::TestWithParam<HeadCase> {};

TEST_P(ObjectStatementHeadCases, ReadsTheHeadFromCodeOnly)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(described(text, ObjectStatementHead::read(text, {})), GetParam().expected);
}

// Names come out without their quotes and with doubled quotes folded, so `f``x` reads as f`x.
// Timing and event are upper case however they were written, while the CREATE part is cut from the
// text and keeps its case and any comment before it. A trigger's table loses its database:
// `d`.`tbl` gives tbl, and the database field stays empty because it belongs to the trigger's own
// name.
const HeadCase cases[] = {
    {"PlainProcedure", "CREATE PROCEDURE p() SELECT 1", "procedure|-.p|create|-|-|-|CREATE|-"},
    {"CommentsDefinerAggregateAndQualifiedQuotedName",
     "/* x */ create or replace DEFINER=`a`@`%` AGGREGATE FUNCTION IF NOT EXISTS `d`.`f``x`() RETURNS INT RETURN 1",
     "function|d.f`x|replace|-|-|-|/* x */ create|-"},
    {"UnquotedDefinerAccount", "CREATE DEFINER=root@10.0.0.1 EVENT e ON SCHEDULE EVERY 1 DAY DO SELECT 1",
     "event|-.e|create|-|-|-|CREATE|-"},
    {"TriggerWithoutOrder", "CREATE TRIGGER `t` before insert ON `d`.`tbl` FOR EACH ROW SET NEW.a = 1",
     "trigger|-.t|create|BEFORE|INSERT|tbl|CREATE|CREATE TRIGGER `t` before insert ON `d`.`tbl` FOR EACH ROW"},
    {"TriggerWithOrder", "CREATE TRIGGER t AFTER DELETE ON tbl FOR EACH ROW FOLLOWS u SET @a = 1",
     "trigger|-.t|create|AFTER|DELETE|tbl|CREATE|-"},
    {"LeadingDelimiterLine", "DELIMITER $$\nCREATE PROCEDURE p() SELECT 1", "none"},
    {"AnotherStatement", "CREATE TABLE t (a INT)", "none"},
    {"AnsiQuotedNames", "CREATE TRIGGER \"t\"\"x\" AFTER UPDATE ON \"tbl\" FOR EACH ROW SET @a = 1",
     "trigger|-.t\"x|create|AFTER|UPDATE|tbl|CREATE|CREATE TRIGGER \"t\"\"x\" AFTER UPDATE ON \"tbl\" FOR EACH ROW"},
    {"NameInSingleQuotes", "CREATE PROCEDURE 'p'() SELECT 1", "none"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ObjectStatementHeadCases, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

}
