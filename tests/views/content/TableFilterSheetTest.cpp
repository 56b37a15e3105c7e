/*
 * Checks the filter sheet by itself, without a server: what it shows for given columns and rules,
 * how edits change its state, and what its buttons report. Each test opens a sheet through the
 * fixture, works its widgets with clicks and keys, and compares the cards, the state or the
 * recorded calls. The columns' types steer much of it, as they decide the list of operators and
 * whether a value is typed or picked. Where a deleted card is expected to go, the checks wait,
 * since it need not be gone when the click returns.
 */
#include "TableFilterSheetFixture.h"

#include <QRegularExpression>
#include <QScrollArea>

namespace {

using namespace SheetDriving;

using O = TableFilterOperator;

// Adds nothing to the fixture; it gives the tests of this file a suite name of their own.
class TableFilterSheetTest : public TableFilterSheetFixture {};

TEST_F(TableFilterSheetTest, OpensWithOneStarterRuleOnTheFirstColumn)
{
    open(orderColumns());
    // No rule was passed in, so the sheet made this one itself, from the first column and that
    // type's first operator.
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(card()->columnMenu()->labelText(), QStringLiteral("id"));
    EXPECT_EQ(card()->operatorMenu()->labelText(), QStringLiteral("Equals"));
    ASSERT_NE(card()->valueInput()->field(), nullptr);
    EXPECT_TRUE(card()->valueInput()->field()->isVisible());
    EXPECT_EQ(card()->valueInput()->field()->text(), QString());
    EXPECT_EQ(card()->valueInput()->field()->placeholderText(), QStringLiteral("Enter value"));
    EXPECT_FALSE(m_sheet->emptyState()->isVisible());
    EXPECT_FALSE(m_sheet->ruleMatchingCard()->isVisible());
    // The starter counts as a rule, so there is something to clear.
    EXPECT_TRUE(m_sheet->clearButton()->isEnabled());
    EXPECT_EQ(m_sheet->subtitle()->text(), QStringLiteral("Build column-specific filters for shop.orders."));
    EXPECT_EQ(m_sheet->size(), QSize(560, 420));

    // Rules in force open as they are, without a starter rule.
    m_sheet.reset();
    // The only card is the rule passed in: a starter is added just when there are none.
    open(orderColumns(), {filterRule(QStringLiteral("name"), O::startsWith, QStringLiteral("Jo"))});
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(card()->columnMenu()->labelText(), QStringLiteral("name"));
    EXPECT_EQ(card()->operatorMenu()->labelText(), QStringLiteral("Starts With"));
    EXPECT_EQ(card()->valueInput()->field()->text(), QStringLiteral("Jo"));
}

TEST_F(TableFilterSheetTest, WithoutColumnsShowsTheEmptyStateAndAppliesTheJoinModeInForce)
{
    // Without a column there is nothing a starter rule could stand on, so this sheet opens with no
    // cards.
    open({}, {}, TableFilterJoinMode::or_);
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_TRUE(m_sheet->emptyState()->isVisible());
    const QList<QLabel *> labels = m_sheet->emptyState()->findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : labels)
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("No filters yet")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Add one or more rules to narrow the table results.")));
    // Adding a rule needs a first column to put it on, and clearing needs a rule, so both buttons
    // are off.
    EXPECT_FALSE(m_sheet->addRuleButton()->isEnabled());
    EXPECT_FALSE(m_sheet->clearButton()->isEnabled());
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    EXPECT_TRUE(m_applied[0].rules.isEmpty());
    // Applying hands back the join mode it was given even with no rules, unlike Clear, which goes
    // back to and_.
    EXPECT_EQ(m_applied[0].joinMode, TableFilterJoinMode::or_);
    EXPECT_FALSE(m_sheet->isVisible());
    EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
    // Closing by Apply also dismisses, and does so once.
    EXPECT_EQ(m_dismissals, 1);
}

TEST_F(TableFilterSheetTest, ColumnsOfOneNameAppearOnceAndTheFirstDecidesTheType)
{
    // The name a comes twice, first as int and then as varchar(5), to see which type wins.
    open({columnInfo(QStringLiteral("a"), QStringLiteral("int")), columnInfo(QStringLiteral("b"), QStringLiteral("text")),
          columnInfo(QStringLiteral("a"), QStringLiteral("varchar(5)"))});
    EXPECT_EQ(menuItems(card()->columnMenu()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(card()->typeLine()->text(), QStringLiteral("Type: INT"));
    // Separates the two types of a: the list of a varchar column begins with "Contains" and that
    // of an int column with "Equals".
    EXPECT_EQ(menuItems(card()->operatorMenu()).first(), QStringLiteral("Equals"));
}

TEST_F(TableFilterSheetTest, OneRuleHidesRuleMatchingYetAppliesItsJoinMode)
{
    open(orderColumns(), {filterRule(QStringLiteral("name"), O::contains, QStringLiteral("x"))}, TableFilterJoinMode::or_);
    EXPECT_FALSE(m_sheet->ruleMatchingCard()->isVisible());
    // The second rule brings up the choice between all and any, already set to the mode the sheet
    // was opened with.
    click(m_sheet->addRuleButton());
    ASSERT_EQ(cards().size(), 2);
    EXPECT_TRUE(m_sheet->ruleMatchingCard()->isVisible());
    EXPECT_EQ(m_sheet->joinModeControl()->currentIndex(), 1);
    EXPECT_EQ(m_sheet->joinModeControl()->segment(0)->text(), QStringLiteral("Match All"));
    EXPECT_EQ(m_sheet->joinModeControl()->segment(1)->text(), QStringLiteral("Match Any"));
    click(card(1)->deleteButton());
    // The card can leave after the click has returned, so the count is waited for.
    QTRY_COMPARE(cards().size(), 1);
    EXPECT_FALSE(m_sheet->ruleMatchingCard()->isVisible());
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    EXPECT_EQ(columnsOf(m_applied[0].rules), QStringList{QStringLiteral("name")});
    // The mode outlives its control: the card is hidden again with one rule left, yet or_ is still
    // reported.
    EXPECT_EQ(m_applied[0].joinMode, TableFilterJoinMode::or_);
}

// A blank value is compared as typed (a column may hold it); only an empty
// one gives no rule.
TEST_F(TableFilterSheetTest, ApplyDropsEmptyValuesButKeepsBlankOnesAndNullTestsAsTyped)
{
    // Four rules that differ in what their value holds: nothing, only blanks, blanks under an
    // operator that ignores the value, and text with blanks around it.
    const TableFilterRule empty = filterRule(QStringLiteral("name"), O::equals, QString());
    const TableFilterRule blank = filterRule(QStringLiteral("name"), O::equals, QStringLiteral("  \t "));
    const TableFilterRule isNull = filterRule(QStringLiteral("name"), O::isNull, QStringLiteral("  \t "));
    const TableFilterRule padded = filterRule(QStringLiteral("note"), O::contains, QStringLiteral("  a b  "));
    open(orderColumns(), {empty, blank, isNull, padded});
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    // Only the rule with the empty value is gone. The others keep their order and their blanks, so
    // nothing was trimmed on the way.
    EXPECT_EQ(m_applied[0].rules, (QList<TableFilterRule>{blank, isNull, padded}));
    EXPECT_EQ(m_applied[0].joinMode, TableFilterJoinMode::and_);
}

TEST_F(TableFilterSheetTest, ApplyDropsARuleWithAnEmptyColumnWhateverItsOperator)
{
    // Has a column and an operator that needs no value, so it is complete and must survive.
    const TableFilterRule kept = filterRule(QStringLiteral("id"), O::isNotNull);
    // A column name made only of white space counts as empty, like the name with no characters.
    // The first rule's null test needs no value and the second rule has one, so it is the column
    // that drops them.
    open(orderColumns(), {filterRule(QString(), O::isNull), filterRule(QStringLiteral(" \n"), O::equals, QStringLiteral("1")),
                          kept});
    EXPECT_EQ(cards()[0]->columnMenu()->labelText(), QString());
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    EXPECT_EQ(m_applied[0].rules, QList<TableFilterRule>{kept});
}

TEST_F(TableFilterSheetTest, SwitchingColumnsKeepsAnOfferedOperatorAndAlwaysTheValue)
{
    struct Case {
        QString from;
        O op;
        QString to;
        O expected;
    };
    // An operator that the new column's type also offers stays. Otherwise the first one of the new
    // list is taken: "Contains" from name to total becomes "Equals", and less-or-equal from total
    // to name becomes "Contains".
    const QList<Case> cases = {
        {QStringLiteral("name"), O::contains, QStringLiteral("total"), O::equals},
        {QStringLiteral("name"), O::contains, QStringLiteral("note"), O::contains},
        {QStringLiteral("id"), O::greaterThan, QStringLiteral("total"), O::greaterThan},
        {QStringLiteral("total"), O::lessThanOrEqual, QStringLiteral("name"), O::contains},
        {QStringLiteral("name"), O::isNull, QStringLiteral("id"), O::isNull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.from + QStringLiteral(" -> ") + c.to).toStdString());
        open(orderColumns(), {filterRule(c.from, c.op, QStringLiteral("42"))});
        choose(card()->columnMenu(), c.to);
        EXPECT_EQ(card()->columnMenu()->labelText(), c.to);
        EXPECT_EQ(card()->operatorMenu()->labelText(), title(c.expected));
        EXPECT_EQ(state().rules()[0].operator_, c.expected);
        // The value is kept whatever happens to the operator, even for a null test that does not
        // use it.
        EXPECT_EQ(state().rules()[0].value, QStringLiteral("42"));
        // Each case gets a fresh sheet, so that a change made in one cannot carry over to the
        // next.
        m_sheet.reset();
    }
}

TEST_F(TableFilterSheetTest, NullTestsHideTheValueAndKeepIt)
{
    open(orderColumns(), {filterRule(QStringLiteral("name"), O::equals, QStringLiteral("kept"))});
    ASSERT_TRUE(card()->valueSection()->isVisible());
    choose(card()->operatorMenu(), QStringLiteral("Is Null"));
    EXPECT_EQ(card()->operatorMenu()->labelText(), QStringLiteral("Is Null"));
    // Only the section is hidden. The value stays in the rule, which is what lets it come back
    // below when an operator with a value is chosen again.
    EXPECT_FALSE(card()->valueSection()->isVisible());
    EXPECT_EQ(state().rules()[0].value, QStringLiteral("kept"));
    choose(card()->operatorMenu(), QStringLiteral("Does Not Equal"));
    EXPECT_TRUE(card()->valueSection()->isVisible());
    EXPECT_EQ(card()->valueInput()->field()->text(), QStringLiteral("kept"));
    EXPECT_EQ(state().rules()[0].operator_, O::notEquals);
}

TEST_F(TableFilterSheetTest, AnEmptyDateTimeRuleStandsAsTextAndIsDroppedUntilGiven)
{
    open(orderColumns(), {filterRule(QStringLiteral("placed"), O::equals)});
    QDateTimeEdit *picker = card()->valueInput()->picker();
    // The picker exists from the start for a date column, even while the text field is shown in
    // its place.
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm"));
    // No moment of the clock's: an empty field to type into.
    EXPECT_FALSE(picker->isVisibleTo(m_sheet.get()));
    QLineEdit *field = card()->valueInput()->dateInput()->field();
    EXPECT_TRUE(field->isVisibleTo(m_sheet.get()));
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Enter value"));
    EXPECT_EQ(state().rules()[0].value, QString());
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    // A rule without a moment is dropped like any other rule with an empty value.
    EXPECT_TRUE(m_applied[0].rules.isEmpty());
}

TEST_F(TableFilterSheetTest, PickingWritesTheColumnsPatternAndUnreadableTextStaysAsText)
{
    // The first value is a proper moment and goes to the picker. The second has month and day 0,
    // which no QDate can hold, so it has to stay as text.
    open(orderColumns(), {filterRule(QStringLiteral("placed"), O::equals, QStringLiteral("2026-03-04 05:06:07")),
                          filterRule(QStringLiteral("day"), O::equals, QStringLiteral("0000-00-00"))});
    QDateTimeEdit *placed = card(0)->valueInput()->picker();
    ASSERT_NE(placed, nullptr);
    // The picker counts in UTC, so no change of the local clock can shift or skip a time that a
    // column holds.
    EXPECT_EQ(placed->dateTime(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    DateValueInput *day = card(1)->valueInput()->dateInput();
    ASSERT_NE(day, nullptr);
    EXPECT_FALSE(day->showsPicker());
    EXPECT_EQ(day->field()->text(), QStringLiteral("0000-00-00"));

    // Up on the year section: a user's pick.
    placed->setFocus();
    placed->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(placed, Qt::Key_Up);
    // Only the year moved, from 2026 to 2027. The seconds :07 are still there although the
    // picker's format does not show them.
    EXPECT_EQ(state().rules()[0].value, QStringLiteral("2027-03-04 05:06:07"));
    // Picking in one card leaves the other rule's text alone.
    EXPECT_EQ(state().rules()[1].value, QStringLiteral("0000-00-00"));
}

TEST_F(TableFilterSheetTest, NowWritesOnlyWhatTheColumnHolds)
{
    // One column for each kind of date: the shape of the text it takes and the format its picker
    // shows.
    struct Case {
        QString column;
        QString pattern;
        QString displayFormat;
    };
    const QList<Case> cases = {
        {QStringLiteral("at"), QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"), QStringLiteral("HH:mm")},
        {QStringLiteral("day"), QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$"), QStringLiteral("yyyy-MM-dd")},
        {QStringLiteral("placed"), QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"),
         QStringLiteral("yyyy-MM-dd HH:mm")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        // Text that no picker can read, so the value checked below must have been written by the
        // button.
        open(orderColumns(), {filterRule(c.column, O::equals, QStringLiteral("not a date"))});
        EXPECT_EQ(card()->valueInput()->picker()->displayFormat(), c.displayFormat);
        click(card()->valueInput()->nowButton());
        // The current time is not known to the test, so the shape of the text is checked and not
        // its value: no date for a time column and no time for a date column.
        EXPECT_TRUE(QRegularExpression(c.pattern).match(state().rules()[0].value).hasMatch())
            << state().rules()[0].value.toStdString();
        // The picker now shows what was written.
        const QString type = state().columnType(state().rules()[0]);
        // Turning the picker's moment back into column text must give the rule's value exactly,
        // including the seconds that the picker does not display.
        EXPECT_EQ(columnTextFromDate(card()->valueInput()->picker()->dateTime(), type), state().rules()[0].value);
        m_sheet.reset();
    }
}

TEST_F(TableFilterSheetTest, TheTypeLineIsUpperCased)
{
    // The enum's values are part of the type text, so they are put in capitals on the line as
    // well. That touches only the label.
    open({columnInfo(QStringLiteral("code"), QStringLiteral("varchar(20) character set utf8mb4")),
          columnInfo(QStringLiteral("mode"), QStringLiteral("enum('a','b')"))});
    EXPECT_EQ(card()->typeLine()->text(), QStringLiteral("Type: VARCHAR(20) CHARACTER SET UTF8MB4"));
    EXPECT_EQ(card()->typeLine()->textFormat(), Qt::PlainText);
    choose(card()->columnMenu(), QStringLiteral("mode"));
    EXPECT_EQ(card()->typeLine()->text(), QStringLiteral("Type: ENUM('A','B')"));
}

TEST_F(TableFilterSheetTest, ClearAppliesNoRulesJoinedByAndAndCloses)
{
    open(orderColumns(), {filterRule(QStringLiteral("name"), O::contains, QStringLiteral("x")),
                          filterRule(QStringLiteral("id"), O::equals, QStringLiteral("1"))},
         TableFilterJoinMode::or_);
    click(m_sheet->clearButton());
    ASSERT_EQ(m_applied.size(), 1);
    EXPECT_TRUE(m_applied[0].rules.isEmpty());
    // The sheet was opened with or_, so and_ here comes from clearing and not from what was passed
    // in.
    EXPECT_EQ(m_applied[0].joinMode, TableFilterJoinMode::and_);
    EXPECT_FALSE(m_sheet->isVisible());
    EXPECT_EQ(m_dismissals, 1);

    m_sheet.reset();
    open(orderColumns());
    // Deleting the only rule leaves nothing to clear, and the button goes off.
    click(card()->deleteButton());
    QTRY_VERIFY(cards().isEmpty());
    EXPECT_FALSE(m_sheet->clearButton()->isEnabled());
}

TEST_F(TableFilterSheetTest, DeletingTheLastRuleShowsTheEmptyStateWithoutAStarter)
{
    open(orderColumns());
    click(card()->deleteButton());
    QTRY_VERIFY(m_sheet->emptyState()->isVisible());
    // A starter is made when the sheet opens and not when the list runs empty, so the user can
    // leave it empty.
    EXPECT_TRUE(cards().isEmpty());
    // Columns are still there, so a rule can be added again.
    EXPECT_TRUE(m_sheet->addRuleButton()->isEnabled());
    click(m_sheet->addRuleButton());
    ASSERT_EQ(cards().size(), 1);
    EXPECT_FALSE(m_sheet->emptyState()->isVisible());
}

TEST_F(TableFilterSheetTest, AddRuleAppendsOnTheFirstColumnWithItsFirstOperator)
{
    // The rule already there is on the second column, so the checks can tell the first column from
    // a copy of the last rule's.
    open({columnInfo(QStringLiteral("flag"), QStringLiteral("boolean")), columnInfo(QStringLiteral("n"), QStringLiteral("int"))},
         {filterRule(QStringLiteral("n"), O::lessThan, QStringLiteral("3"))});
    click(m_sheet->addRuleButton());
    ASSERT_EQ(state().rules().size(), 2);
    EXPECT_EQ(state().rules()[1].column, QStringLiteral("flag"));
    EXPECT_EQ(state().rules()[1].operator_, O::equals);
    EXPECT_EQ(state().rules()[1].value, QString());
    // The new rule has an id of its own, which tells it from the others even when two rules are
    // alike.
    EXPECT_NE(state().rules()[1].id, state().rules()[0].id);
    // A boolean column offers only equality and null tests, with no ordering and no text search.
    EXPECT_EQ(menuItems(card(1)->operatorMenu()),
              (QStringList{QStringLiteral("Equals"), QStringLiteral("Does Not Equal"), QStringLiteral("Is Null"),
                           QStringLiteral("Is Not Null")}));
}

TEST_F(TableFilterSheetTest, TypedValuesReachApplyAsTyped)
{
    open(orderColumns(), {}, TableFilterJoinMode::and_);
    // The sheet already holds its starter, so the added rule is card 1.
    click(m_sheet->addRuleButton());
    choose(card(1)->columnMenu(), QStringLiteral("name"));
    choose(card(1)->operatorMenu(), QStringLiteral("Contains"));
    // Typed after card 1 was added and changed, so card 0 must still write to the first rule.
    type(card(0)->valueInput()->field(), QStringLiteral("7"));
    // Holds a quote, a backslash, backticks and the LIKE wildcards. The sheet passes on plain
    // text, so none of them may be escaped or dropped on the way to onApply.
    const QString hostile = QStringLiteral("' OR 1=1 -- \\ `x` %_");
    type(card(1)->valueInput()->field(), hostile);
    click(m_sheet->joinModeControl()->segment(1));
    EXPECT_EQ(state().joinMode(), TableFilterJoinMode::or_);
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    ASSERT_EQ(m_applied[0].rules.size(), 2);
    EXPECT_EQ(m_applied[0].rules[0].value, QStringLiteral("7"));
    EXPECT_EQ(m_applied[0].rules[1].column, QStringLiteral("name"));
    EXPECT_EQ(m_applied[0].rules[1].operator_, O::contains);
    EXPECT_EQ(m_applied[0].rules[1].value, hostile);
    EXPECT_EQ(m_applied[0].joinMode, TableFilterJoinMode::or_);
}

TEST_F(TableFilterSheetTest, EscapeAndReturnNeitherCloseNorApplyAndCtrlEscapeCancels)
{
    open(orderColumns());
    QLineEdit *field = card()->valueInput()->field();
    type(field, QStringLiteral("5"));
    // Keys pressed in a field of a dialog go on to the dialog if the field does not use them, so
    // Return, the keypad's Enter and Escape are tried there, and Escape on the sheet itself too.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::keyClick(m_sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_TRUE(m_applied.isEmpty());
    EXPECT_EQ(m_dismissals, 0);
    // Qt makes push buttons inside a QDialog auto-default, and Return would then press one of
    // them. Every push button of the sheet has to have this turned off, including one added later.
    for (QPushButton *button : m_sheet->findChildren<QPushButton *>()) {
        EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->text().toStdString();
    }
    // The one key combination that does close the sheet. It counts as a cancel: nothing is applied
    // and dismiss is called once.
    QTest::keyClick(field, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(m_sheet->isVisible());
    EXPECT_TRUE(m_applied.isEmpty());
    EXPECT_EQ(m_dismissals, 1);
}

TEST_F(TableFilterSheetTest, CancelAndTheCloseButtonApplyNothing)
{
    open(orderColumns());
    type(card()->valueInput()->field(), QStringLiteral("5"));
    click(m_sheet->cancelButton());
    EXPECT_FALSE(m_sheet->isVisible());
    // Tells a cancelled sheet from an applied one, whose result is Accepted.
    EXPECT_EQ(m_sheet->result(), QDialog::Rejected);
    EXPECT_EQ(m_dismissals, 1);

    m_sheet.reset();
    open(orderColumns());
    // close() is what the window's own close button leads to, so this way out has to dismiss as
    // well.
    EXPECT_TRUE(m_sheet->close());
    EXPECT_FALSE(m_sheet->isVisible());
    EXPECT_TRUE(m_applied.isEmpty());
    // The count goes on from the first sheet: one dismissal by Cancel and one by closing.
    EXPECT_EQ(m_dismissals, 2);
}

TEST_F(TableFilterSheetTest, EnumWithDateWordsGetsATextFieldAndDatetimeWithPrecisionAPicker)
{
    // The enum's values contain the words update and date, which a plain search of the type text
    // would take for a date column. The second type carries a precision that must not hide that it
    // is a datetime.
    open({columnInfo(QStringLiteral("kind"), QStringLiteral("enum('update','date')")),
          columnInfo(QStringLiteral("stamp"), QStringLiteral("datetime(6)"))});
    ASSERT_NE(card()->valueInput()->field(), nullptr);
    EXPECT_EQ(card()->valueInput()->picker(), nullptr);
    // The operators keep their substring rule: a comparison list.
    EXPECT_EQ(card()->operatorMenu()->labelText(), QStringLiteral("Equals"));
    type(card()->valueInput()->field(), QStringLiteral("update"));
    click(m_sheet->addRuleButton());
    choose(card(1)->columnMenu(), QStringLiteral("stamp"));
    // field() is the plain text field and stays null for a date column, whose typed text goes
    // through dateInput() instead.
    EXPECT_EQ(card(1)->valueInput()->field(), nullptr);
    ASSERT_NE(card(1)->valueInput()->picker(), nullptr);
    EXPECT_EQ(card(1)->valueInput()->kind(), DateKind::dateAndTime);
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    // The stamp rule was given no moment and is dropped, so only the rule on kind is left.
    ASSERT_EQ(m_applied[0].rules.size(), 1);
    EXPECT_EQ(m_applied[0].rules[0].column, QStringLiteral("kind"));
    EXPECT_EQ(m_applied[0].rules[0].value, QStringLiteral("update"));
}

TEST_F(TableFilterSheetTest, ColumnNamesAreShownAsTheyStand)
{
    // Ampersands mark shortcut letters in Qt menus, and tags could be read as rich text. The
    // quotes, the emoji and the right-to-left name have to come through unchanged too.
    const QStringList names = {QStringLiteral("a&b"),       QStringLiteral("it's \"q\""), QStringLiteral("back`tick"),
                               QStringLiteral("<b>bold</b>"), QStringLiteral("emoji 🦊"),   QStringLiteral("שם עמודה"),
                               QStringLiteral("&&")};
    QList<ColumnInfo> columns;
    // The type is written with tags as well, to try the type line in the same way.
    for (const QString &name : names)
        columns.append(columnInfo(name, QStringLiteral("<i>text</i>")));
    open(columns);
    EXPECT_EQ(menuItems(card()->columnMenu()), names);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Choosing finds an item by the text it shows, so a name altered in the menu would already
        // fail here.
        choose(card()->columnMenu(), name);
        EXPECT_EQ(card()->columnMenu()->labelText(), name);
        EXPECT_EQ(state().rules()[0].column, name);
    }
    EXPECT_EQ(card()->typeLine()->text(), QStringLiteral("Type: <I>TEXT</I>"));
    EXPECT_EQ(card()->typeLine()->textFormat(), Qt::PlainText);
}

TEST_F(TableFilterSheetTest, ALostColumnKeepsItsNameGetsTheEmptyTypesOperatorsAndAField)
{
    // The rule names a column that is not among those given, as when it was removed after the
    // filter was made.
    open(orderColumns(), {filterRule(QStringLiteral("gone"), O::startsWith, QStringLiteral("x"))});
    EXPECT_EQ(card()->columnMenu()->labelText(), QStringLiteral("gone"));
    // There is no type to show for a column that is not there.
    EXPECT_FALSE(card()->typeLine()->isVisible());
    EXPECT_EQ(menuItems(card()->operatorMenu()),
              (QStringList{QStringLiteral("Contains"), QStringLiteral("Equals"), QStringLiteral("Does Not Equal"),
                           QStringLiteral("Starts With"), QStringLiteral("Ends With"), QStringLiteral("Is Null"),
                           QStringLiteral("Is Not Null")}));
    ASSERT_NE(card()->valueInput()->field(), nullptr);
    type(card()->valueInput()->field(), QStringLiteral("y"));
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    // The rule is not dropped for its unknown column, since it has both a name and a value.
    EXPECT_EQ(columnsOf(m_applied[0].rules), QStringList{QStringLiteral("gone")});
    EXPECT_EQ(m_applied[0].rules[0].value, QStringLiteral("y"));
}

TEST_F(TableFilterSheetTest, LargeTablesAndRuleListsStayUsable)
{
    QList<ColumnInfo> columns;
    for (int i = 0; i < 1000; ++i)
        columns.append(columnInfo(QStringLiteral("c%1").arg(i), QStringLiteral("int")));
    QList<TableFilterRule> rules;
    // The rules stand on c0, c10 and so on up to c990, each with a value, so none of them is
    // dropped when applied.
    for (int i = 0; i < 100; ++i)
        rules.append(filterRule(QStringLiteral("c%1").arg(i * 10), O::greaterThan, QString::number(i)));
    open(columns, rules);
    EXPECT_EQ(cards().size(), 100);
    // The thousand-item menu scrolls within the screen instead of spreading.
    MenuLabelButton *menuButton = card(99)->columnMenu();
    int shownHeight = 0;
    int shownWidth = 0;
    // The size is read from inside the open menu, before Escape closes it; the click below returns
    // only after that. The two locals are captured by reference on the same ground.
    QTimer::singleShot(0, menuButton, [menuButton, &shownHeight, &shownWidth] {
        shownHeight = menuButton->menu()->height();
        shownWidth = menuButton->menu()->width();
        QTest::keyClick(menuButton->menu(), Qt::Key_Escape);
    });
    QTest::mouseClick(menuButton, Qt::LeftButton);
    EXPECT_GT(shownHeight, 0);
    EXPECT_LE(shownHeight, menuButton->screen()->availableGeometry().height());
    EXPECT_LE(shownWidth, 400);
    // The last of the thousand items has to be reachable by a click in the scrolled menu.
    choose(card(99)->columnMenu(), QStringLiteral("c999"));
    EXPECT_EQ(state().rules()[99].column, QStringLiteral("c999"));
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    EXPECT_EQ(m_applied[0].rules.size(), 100);
}

TEST_F(TableFilterSheetTest, AValueOfAMegabyteIsShownAndAppliedWhole)
{
    // One character short of a mebibyte, so that the letter typed below makes it 1,048,576
    // exactly.
    const QString big = QString(1024 * 1024 - 1, QLatin1Char('v'));
    open(orderColumns(), {filterRule(QStringLiteral("note"), O::contains, big)});
    QLineEdit *field = card()->valueInput()->field();
    // A QLineEdit cuts text at 32767 characters unless its limit is raised, so equal sizes show
    // that the field takes the whole value.
    EXPECT_EQ(field->text().size(), big.size());
    field->setFocus();
    // Puts the cursor at the end without selecting, so the next key adds a letter instead of
    // replacing the text.
    field->end(false);
    QTest::keyClick(field, Qt::Key_W);
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    ASSERT_EQ(m_applied[0].rules.size(), 1);
    // The edit goes through the whole value: all the old characters and the new one behind them.
    EXPECT_EQ(m_applied[0].rules[0].value, big + QLatin1Char('w'));
}

} // namespace
