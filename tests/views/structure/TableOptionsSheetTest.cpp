/*
 * Drives a table options sheet with clicks and keys and checks both what it shows and what it
 * hands to its callbacks. The fixture's open() builds the sheet from made-up details and passes it
 * three lambdas that record a save, a new unique constraint or a drop in lists, so no server is
 * involved. A test opens the sheet, edits it through the helpers of OptionsDriving, then reads the
 * lists. The lists grow over the whole test and are not reset by open(), so a test that opens the
 * sheet twice sees the sum of both rounds.
 */
#include "TableOptionsSheetFixture.h"

#include "support/QtPrinters.h"
#include "support/WidgetPictures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace OptionsDriving;

// Holds the arguments of one save in the order the callback gets them. open() fills it by position
// and the first three are plain strings, so swapping two fields here would still compile and mix
// up the checks.
struct SaveCall {
    QString engine;
    QString collation;
    QString comment;
    QStringList primaryKey;
};

// The name doubles as the id, so two calls with the same arguments give equal values, and
// askToDrop() can find the row by the name.
IndexInfo uniqueIndex(const QString &name, QStringList columns)
{
    IndexInfo index;
    index.id = name;
    index.name = name;
    index.columns = std::move(columns);
    index.isUnique = true;
    index.type = QStringLiteral("BTREE");
    return index;
}

// A missing value and an empty one are different inputs: the first test passes std::nullopt to get
// the fallback labels, while others pass QString() for a collation or comment that is present but
// empty.
TableDetails tableDetails(std::optional<QString> engine, std::optional<QString> collation, std::optional<QString> comment)
{
    TableDetails details;
    details.tableType = QStringLiteral("BASE TABLE");
    details.engine = std::move(engine);
    details.collation = std::move(collation);
    details.comment = std::move(comment);
    return details;
}

class TableOptionsSheetTest : public ::testing::Test {
protected:
    // Can be called again within a test: the new sheet takes the place of the old one, which is
    // destroyed, so widget pointers fetched earlier must not be used afterwards. A failed ASSERT
    // in here leaves open(), not the test that called it.
    void open(TableDetails details, QStringList columns, QStringList primaryKey, QList<IndexInfo> unique = {})
    {
        m_sheet = std::make_unique<TableOptionsSheet>(
            QStringLiteral("shop.orders"), std::move(details), std::move(columns), std::move(primaryKey),
            std::move(unique),
            [this](QString engine, QString collation, QString comment,
                   QStringList key) -> QCoro::Task<SheetFrame::SaveRefusal> {
                // save() reads this list right after its click, without waiting, so the call has
                // to be recorded before the task could suspend. Returning std::nullopt means no
                // refusal, which lets the sheet close as accepted.
                m_saves.append({engine, collation, comment, key});
                co_return std::nullopt;
            },
            [this](QString name, QStringList columns) -> QCoro::Task<SheetFrame::SaveRefusal> {
                // Flattened to "name:first,second", the form listedConstraints() uses too, so one
                // string comparison covers the name, the columns and their order.
                m_creates.append(name + u':' + columns.join(u','));
                co_return std::nullopt;
            },
            [this](IndexInfo index) { m_drops.append(index); });
        // QDialog::open() returns at once, unlike exec(), so the test keeps control. The wait for
        // an active window matters because the typing helpers rely on keyboard focus.
        m_sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
    }
    StorageOptionsCard *storage() const { return m_sheet->storageCard(); }
    ColumnChecklist *keyColumns() const { return m_sheet->primaryKeyCard()->checklist(); }
    // Works once per test, since it demands exactly one recorded save. Tests read m_saves[0] after
    // it on the strength of that check.
    void save()
    {
        click(m_sheet->primaryButton());
        ASSERT_EQ(m_saves.size(), 1);
        EXPECT_FALSE(m_sheet->isVisible());
        EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
    }

    std::unique_ptr<TableOptionsSheet> m_sheet;
    QList<SaveCall> m_saves;
    QStringList m_creates;
    QList<IndexInfo> m_drops;
};

TEST_F(TableOptionsSheetTest, StartsFromTheDetailsAndTheCurrentKey)
{
    // The key is given as b, a against the table order a, b, c. The boxes can show membership but
    // not order; the order is checked by the untouched save further down.
    open(tableDetails(QStringLiteral("Aria"), std::nullopt, QStringLiteral("the comment")),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {QStringLiteral("b"), QStringLiteral("a")},
         {uniqueIndex(QStringLiteral("uq"), {QStringLiteral("c")})});
    EXPECT_EQ(m_sheet->titleText(), QStringLiteral("Table Options"));
    EXPECT_EQ(m_sheet->subtitleText(), QStringLiteral("shop.orders"));
    EXPECT_EQ(storage()->engineMenu()->labelText(), QStringLiteral("Aria"));
    EXPECT_EQ(storage()->collationMenu()->labelText(), QStringLiteral("Select collation"));
    EXPECT_TRUE(storage()->collationMenu()->isPlaceholder());
    EXPECT_EQ(storage()->commentField()->text(), QStringLiteral("the comment"));
    EXPECT_EQ(storage()->commentField()->placeholderText(), QStringLiteral("Optional table comment"));
    EXPECT_TRUE(keyColumns()->checkBox(QStringLiteral("a"))->isChecked());
    EXPECT_TRUE(keyColumns()->checkBox(QStringLiteral("b"))->isChecked());
    EXPECT_FALSE(keyColumns()->checkBox(QStringLiteral("c"))->isChecked());
    EXPECT_EQ(m_sheet->uniqueConstraintsCard()->countText(), QStringLiteral("1 unique constraint"));
    // isHidden() asks for the widget's own hidden flag and not whether it is on screen, so the
    // answer does not depend on its parents being shown.
    EXPECT_TRUE(m_sheet->uniqueConstraintsCard()->emptyNote()->isHidden());
    EXPECT_TRUE(m_sheet->primaryButton()->isEnabled());
    // The pictures are written for people to look at. Nothing here compares them, so a changed
    // look does not fail the test.
    m_sheet->grab().save(WidgetPictures::path(QStringLiteral("table-options-sheet.png")));
    WidgetPictures::saveDark(m_sheet.get(), WidgetPictures::path(QStringLiteral("table-options-sheet-dark.png")));

    // The second round swaps what is missing. Without an engine the label falls back to InnoDB,
    // whereas the missing collation above gave a placeholder; a missing comment becomes an empty
    // field.
    open(tableDetails(std::nullopt, QStringLiteral("utf8mb4_bin"), std::nullopt), {QStringLiteral("a")}, {});
    EXPECT_EQ(storage()->engineMenu()->labelText(), QStringLiteral("InnoDB"));
    EXPECT_EQ(storage()->collationMenu()->labelText(), QStringLiteral("utf8mb4_bin"));
    EXPECT_FALSE(storage()->collationMenu()->isPlaceholder());
    EXPECT_EQ(storage()->commentField()->text(), QString());
    EXPECT_EQ(m_sheet->uniqueConstraintsCard()->countText(), QStringLiteral("0 unique constraints"));
    EXPECT_FALSE(m_sheet->uniqueConstraintsCard()->emptyNote()->isHidden());
    EXPECT_EQ(m_sheet->uniqueConstraintsCard()->emptyNote()->text(), QStringLiteral("No unique constraints defined."));
}

TEST_F(TableOptionsSheetTest, SavePassesTheEditedTextsAsTheyStandAndCloses)
{
    open(tableDetails(QStringLiteral("InnoDB"), QStringLiteral("utf8mb4_general_ci"), QString()),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {});
    // With the server's lists unreadable the menus must still offer names other than the current
    // ones, or the two choices below would find nothing to pick.
    m_sheet->setServerEngines(ServerNameList::unreadable());
    m_sheet->setServerCollations(ServerNameList::unreadable());
    SheetDriving::choose(storage()->engineMenu(), QStringLiteral("MEMORY"));
    SheetDriving::choose(storage()->collationMenu(), QStringLiteral("latin1_swedish_ci"));
    // The outer spaces must survive and the word must stay ordinary text. This differs from the
    // constraint name in the nested sheet, which is trimmed.
    type(storage()->commentField(), QStringLiteral(" NULL "));
    // c, then a: passed in table order.
    tick(keyColumns(), QStringLiteral("c"));
    tick(keyColumns(), QStringLiteral("a"));
    EXPECT_EQ(storage()->engineMenu()->labelText(), QStringLiteral("MEMORY"));
    save();
    EXPECT_EQ(m_saves[0].engine, QStringLiteral("MEMORY"));
    EXPECT_EQ(m_saves[0].collation, QStringLiteral("latin1_swedish_ci"));
    EXPECT_EQ(m_saves[0].comment, QStringLiteral(" NULL "));
    EXPECT_EQ(m_saves[0].primaryKey, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_TRUE(m_creates.isEmpty());
    EXPECT_TRUE(m_drops.isEmpty());
}

TEST_F(TableOptionsSheetTest, AnUntouchedSaveKeepsTheKeyOrderAndTheCommentsLineBreaks)
{
    // Holds a line break, one backslash and quotes. The comment field is a one-line QLineEdit, yet
    // an untouched comment has to come back from the save character for character.
    const QString comment = QStringLiteral("two\nlines \\ 'q'");
    open(tableDetails(QStringLiteral("InnoDB"), QString(), comment), {QStringLiteral("a"), QStringLiteral("b")},
         {QStringLiteral("b"), QStringLiteral("a")});
    // Unticking and ticking again leaves the same key.
    tick(keyColumns(), QStringLiteral("a"));
    tick(keyColumns(), QStringLiteral("a"));
    save();
    EXPECT_EQ(m_saves[0].comment, comment);
    EXPECT_EQ(m_saves[0].collation, QString());
    // The ticked set ends up as it began, so the original order b, a is kept. Passing table order
    // here would give a, b and change the key although the user changed nothing.
    EXPECT_EQ(m_saves[0].primaryKey, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(TableOptionsSheetTest, CancelAndCtrlEscapeCallNothingWhilePlainEscapeKeepsTheSheet)
{
    // One round leaves by the Cancel button and the other by Ctrl+Escape, each on a freshly opened
    // sheet with an edit in it.
    for (const bool useKey : {false, true}) {
        open(tableDetails(QStringLiteral("InnoDB"), QString(), QString()), {QStringLiteral("a")}, {});
        type(storage()->commentField(), QStringLiteral("edited"));
        // QDialog rejects itself on a plain Escape by default, so this check fails if the sheet
        // lets that key through to the base class.
        QTest::keyClick(storage()->commentField(), Qt::Key_Escape);
        EXPECT_TRUE(m_sheet->isVisible());
        if (useKey)
            pressCtrlEscape();
        else
            click(m_sheet->dismissButton());
        QTRY_VERIFY(!m_sheet->isVisible());
        EXPECT_EQ(m_sheet->dismissButton()->text(), QStringLiteral("Cancel"));
    }
    EXPECT_TRUE(m_saves.isEmpty());
}

TEST_F(TableOptionsSheetTest, MenusOfferOnlyWhatTheServerHas)
{
    open(tableDetails(QStringLiteral("Aria"), QStringLiteral("utf8mb4_uca1400_ai_ci"), QString()), {QStringLiteral("a")},
         {});
    // Not known yet: the current values alone.
    EXPECT_EQ(SheetDriving::menuItems(storage()->engineMenu()), QStringList{QStringLiteral("Aria")});
    EXPECT_EQ(SheetDriving::menuItems(storage()->collationMenu()), QStringList{QStringLiteral("utf8mb4_uca1400_ai_ci")});
    m_sheet->setServerEngines(ServerNameList::listed({QStringLiteral("InnoDB"), QStringLiteral("Aria"), QStringLiteral("CSV")}));
    // The server reports the short name uca1400_ai_ci, and the menu is expected to show it as
    // utf8mb4_uca1400_ai_ci, the same text as the current value. The expected order also differs
    // from the order passed in here: utf8mb4_bin comes first in the list and last in the menu.
    m_sheet->setServerCollations(
        ServerNameList::listed({QStringLiteral("utf8mb4_bin"), QStringLiteral("uca1400_ai_ci"), QStringLiteral("utf8mb4_unicode_ci")}));
    // Aria is in the server's list and is the current engine, but the menu is expected to leave it
    // out once that list is known.
    EXPECT_EQ(SheetDriving::menuItems(storage()->engineMenu()), (QStringList{QStringLiteral("InnoDB"), QStringLiteral("CSV")}));
    EXPECT_EQ(SheetDriving::menuItems(storage()->collationMenu()),
              (QStringList{QStringLiteral("utf8mb4_uca1400_ai_ci"), QStringLiteral("utf8mb4_unicode_ci"),
                           QStringLiteral("utf8mb4_bin")}));
    // The label keeps the engine until another is chosen.
    EXPECT_EQ(storage()->engineMenu()->labelText(), QStringLiteral("Aria"));
}

TEST_F(TableOptionsSheetTest, TheAddSheetPassesTheTrimmedNameAndTableOrderAndOpensEmpty)
{
    // The name b&c is there for Qt's shortcut marker: a single ampersand in a check box label
    // would be swallowed, so the label doubles it while lookups keep the real name.
    const QStringList columns{QStringLiteral("a"), QStringLiteral("b&c"), QStringLiteral("c")};
    open(tableDetails(QStringLiteral("InnoDB"), QString(), QString()), columns, {});
    AddUniqueConstraintSheet *nested = openAddUnique(*m_sheet);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->titleText(), QStringLiteral("Add Unique Constraint"));
    EXPECT_EQ(nested->subtitleText(), QStringLiteral("Choose the columns that must stay unique."));
    EXPECT_EQ(nested->size(), QSize(420, 380));
    EXPECT_EQ(nested->nameField()->placeholderText(), QStringLiteral("uniq_table_column"));
    EXPECT_EQ(nested->checklist()->checkBox(QStringLiteral("b&c"))->text(), QStringLiteral("b&&c"));
    nested->grab().save(WidgetPictures::path(QStringLiteral("add-unique-sheet.png")));
    WidgetPictures::saveDark(nested, WidgetPictures::path(QStringLiteral("add-unique-sheet-dark.png")));
    QPushButton *create = nested->primaryButton();
    EXPECT_FALSE(create->isEnabled());
    // Blanks alone count as no name, so Create stays disabled even after a column is ticked.
    type(nested->nameField(), QStringLiteral(" \t "));
    tick(nested->checklist(), QStringLiteral("c"));
    EXPECT_FALSE(create->isEnabled());
    // With c already ticked, ticking a afterwards gives the order c, a. The callback must still
    // get "uq_c_a:a,c": name trimmed, columns in table order.
    type(nested->nameField(), QStringLiteral("  uq_c_a \n"));
    tick(nested->checklist(), QStringLiteral("a"));
    EXPECT_TRUE(create->isEnabled());
    click(create);
    EXPECT_EQ(m_creates, QStringList{QStringLiteral("uq_c_a:a,c")});
    QTRY_VERIFY(!m_sheet->addUniqueSheet());
    EXPECT_TRUE(m_sheet->isVisible());

    // Fresh each time; Ctrl+Escape is Cancel and calls nothing.
    nested = openAddUnique(*m_sheet);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->name(), QString());
    EXPECT_TRUE(nested->selectedColumns().isEmpty());
    type(nested->nameField(), QStringLiteral("other"));
    QTest::keyClick(nested->nameField(), Qt::Key_Escape);
    EXPECT_TRUE(nested->isVisible());
    // Goes to whichever widget has the focus. type() has put it in the nested name field, so the
    // nested sheet must take the key and leave the outer one open.
    pressCtrlEscape();
    QTRY_VERIFY(!m_sheet->addUniqueSheet());
    EXPECT_EQ(m_creates.size(), 1);
    EXPECT_TRUE(m_sheet->isVisible());
}

TEST_F(TableOptionsSheetTest, ADropWaitsForTheConfirmation)
{
    // Kept as a value because the pending drop and the recorded drop are compared with the whole
    // index, not just its name.
    const IndexInfo uq = uniqueIndex(QStringLiteral("uq"), {QStringLiteral("a"), QStringLiteral("b")});
    open(tableDetails(QStringLiteral("InnoDB"), QString(), QString()), {QStringLiteral("a"), QStringLiteral("b")}, {},
         {uq, uniqueIndex(QStringLiteral("other"), {QStringLiteral("b")})});
    for (const bool escape : {false, true}) {
        AlertDialog *alert = askToDrop(*m_sheet, QStringLiteral("uq"));
        ASSERT_NE(alert, nullptr);
        QTRY_VERIFY(alert->isVisible());
        EXPECT_EQ(alert->windowTitle(), QStringLiteral("Delete this unique constraint?"));
        EXPECT_EQ(alert->message(), QStringLiteral("Delete uq on a, b?"));
        EXPECT_EQ(m_sheet->pendingDropUnique(), uq);
        if (escape)
            QTest::keyClick(alert, Qt::Key_Escape);
        else
            click(alertButton(alert, QStringLiteral("Cancel")));
        EXPECT_EQ(m_sheet->pendingDropUnique(), std::nullopt);
        // The alert has to be gone before the next round, because askToDrop() reads
        // dropConfirmation() straight after its click and could otherwise pick up the old one.
        QTRY_VERIFY(!m_sheet->dropConfirmation());
    }
    EXPECT_TRUE(m_drops.isEmpty());

    AlertDialog *alert = askToDrop(*m_sheet, QStringLiteral("uq"));
    ASSERT_NE(alert, nullptr);
    click(alertButton(alert, QStringLiteral("Delete Unique Constraint")));
    // Comparing the whole list also proves that the two dismissed alerts left no drop behind.
    EXPECT_EQ(m_drops, QList<IndexInfo>{uq});
    EXPECT_EQ(m_sheet->pendingDropUnique(), std::nullopt);
    EXPECT_TRUE(m_sheet->isVisible());
}

TEST_F(TableOptionsSheetTest, ReloadedInputsChangeTheListsNotTheEdits)
{
    open(tableDetails(QStringLiteral("InnoDB"), QString(), QString()), {QStringLiteral("a"), QStringLiteral("b")},
         {QStringLiteral("a")}, {uniqueIndex(QStringLiteral("uq"), {QStringLiteral("b")})});
    type(storage()->commentField(), QStringLiteral("kept"));
    tick(keyColumns(), QStringLiteral("b"));
    AddUniqueConstraintSheet *nested = openAddUnique(*m_sheet);
    ASSERT_NE(nested, nullptr);
    type(nested->nameField(), QStringLiteral("typed"));

    m_sheet->setTableName(QStringLiteral("shop.orders"));
    m_sheet->setColumns({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("new")});
    // Repeats the key as first loaded. It must not undo the tick on b, which is an unsaved edit.
    m_sheet->setPrimaryKeyColumns({QStringLiteral("a")});
    m_sheet->setUniqueIndexes({uniqueIndex(QStringLiteral("uq"), {QStringLiteral("b")}),
                               uniqueIndex(QStringLiteral("uq2"), {QStringLiteral("new"), QStringLiteral("a")})});
    // The columns of uq2 stay in the order of the index, new before a, although the table lists a
    // first.
    EXPECT_EQ(listedConstraints(*m_sheet), (QStringList{QStringLiteral("uq:b"), QStringLiteral("uq2:new,a")}));
    EXPECT_EQ(m_sheet->uniqueConstraintsCard()->countText(), QStringLiteral("2 unique constraints"));
    // The same pointer shows that the open nested sheet was updated in place and not rebuilt,
    // which would have lost the typed name.
    EXPECT_EQ(m_sheet->addUniqueSheet(), nested);
    EXPECT_EQ(nested->name(), QStringLiteral("typed"));
    EXPECT_NE(nested->checklist()->checkBox(QStringLiteral("new")), nullptr);
    EXPECT_EQ(m_sheet->comment(), QStringLiteral("kept"));
    EXPECT_EQ(m_sheet->selectedPrimaryColumns(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(keyColumns()->checkBox(QStringLiteral("new"))->isChecked());

    click(nested->dismissButton());
    QTRY_VERIFY(!m_sheet->addUniqueSheet());
    save();
    EXPECT_EQ(m_saves[0].comment, QStringLiteral("kept"));
    EXPECT_EQ(m_saves[0].primaryKey, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(TableOptionsSheetTest, FiveHundredColumnsFillTwoColumnsOfCheckboxes)
{
    QStringList columns;
    for (int i = 0; i < 500; ++i)
        columns.append(QStringLiteral("column_%1").arg(i));
    // The key is the very last column, so the tick and the save have to reach the end of the long
    // list.
    open(tableDetails(QStringLiteral("InnoDB"), QString(), QString()), columns, {QStringLiteral("column_499")});
    CheckBox *first = keyColumns()->checkBox(QStringLiteral("column_0"));
    CheckBox *second = keyColumns()->checkBox(QStringLiteral("column_1"));
    CheckBox *third = keyColumns()->checkBox(QStringLiteral("column_2"));
    // Boxes fill row by row: column_0 and column_1 share a height, and column_2 starts the next
    // row under column_0.
    EXPECT_EQ(first->y(), second->y());
    EXPECT_LT(first->x(), second->x());
    EXPECT_EQ(third->x(), first->x());
    EXPECT_GT(third->y(), first->y());
    EXPECT_TRUE(keyColumns()->checkBox(QStringLiteral("column_499"))->isChecked());
    save();
    EXPECT_EQ(m_saves[0].primaryKey, QStringList{QStringLiteral("column_499")});
}

}
