/*
 * Drives the saved filters card of the table filter sheet through clicks and typing, and checks
 * what reaches the host. Loading a filter copies its name, rules and join mode into the sheet and
 * selects its row, without applying anything. Saves, deletions and applied filters are collected
 * in m_saved, m_deleted and m_applied. A deleted row stays listed until the test, in the host's
 * place, passes a new list to setSavedFilters, and the selection follows a filter's id through
 * such a refresh.
 */
#include "TableFilterSheetFixture.h"

#include "views/common/ElidedLabel.h"
#include "views/common/TrashButton.h"

#include <QScrollArea>

namespace {

using namespace SheetDriving;

using O = TableFilterOperator;

// Shown while no saved filter is selected, and the text below while one is. With an empty list the
// hint is hidden altogether.
const QString scopedHint = QStringLiteral("Saved filters are scoped to this table only.");
const QString loadedHint =
    QStringLiteral("Loaded filter selected. Edit the rules or name, then click Update to rename or replace it.");

class SavedTableFiltersCardTest : public TableFilterSheetFixture {
protected:
    // Two saved filters: "big spenders" (two rules, all) and "open" (one
    // rule, any).
    void openWithTwoFilters(QList<TableFilterRule> rules = {})
    {
        m_spenders = savedFilter(QStringLiteral("big spenders"),
                                 {filterRule(QStringLiteral("total"), O::greaterThan, QStringLiteral("100")),
                                  filterRule(QStringLiteral("name"), O::isNotNull)});
        m_open = savedFilter(QStringLiteral("open"), {filterRule(QStringLiteral("note"), O::contains, QStringLiteral("open"))},
                             TableFilterJoinMode::or_);
        // The sheet starts with match all, so a match any seen after loading "open" must have come
        // from that filter.
        open(orderColumns(), std::move(rules), TableFilterJoinMode::and_, {m_spenders, m_open});
    }

    SavedTableFilterRow *row(const SavedTableFilter &filter) const
    {
        // The lookup goes by id, so it still finds the row after a test has renamed the filter.
        SavedTableFilterRow *found = savedCard()->row(filter.id);
        EXPECT_NE(found, nullptr) << filter.name.toStdString();
        return found;
    }

    void load(const SavedTableFilter &filter) const { click(row(filter)->loadButton()); }

    SavedTableFilter m_spenders;
    SavedTableFilter m_open;
};

TEST_F(SavedTableFiltersCardTest, WithoutSavedFiltersShowsTheNoteAndTheSaveRowButNoHint)
{
    open(orderColumns());
    EXPECT_TRUE(savedCard()->emptyNote()->isVisible());
    EXPECT_EQ(savedCard()->emptyNote()->text(), QStringLiteral("No saved filters for this table yet."));
    EXPECT_TRUE(savedCard()->rows().isEmpty());
    EXPECT_TRUE(savedCard()->nameField()->isVisible());
    EXPECT_EQ(savedCard()->nameField()->placeholderText(), QStringLiteral("Filter name"));
    EXPECT_TRUE(savedCard()->saveNewButton()->isVisible());
    // Update keeps its place with nothing loaded; it is disabled rather than hidden.
    EXPECT_TRUE(savedCard()->updateButton()->isVisible());
    EXPECT_FALSE(savedCard()->hint()->isVisible());
}

TEST_F(SavedTableFiltersCardTest, BlankNamesAndIncompleteRulesKeepBothButtonsDisabled)
{
    openWithTwoFilters();
    // Update needs a loaded filter, so without this step its button would stay off in every case
    // below.
    load(m_spenders);
    // Left with one rule whose value decides whether any rule is valid.
    click(card(1)->deleteButton());
    // The rule that goes is "name is not null", which needs no value and would have kept the
    // filter valid whatever was typed.
    QTRY_COMPARE(cards().size(), 1);
    struct Case {
        QString name;
        QString value;
        bool enabled;
    };
    // Each case flips the buttons from the one before, so a state that failed to refresh would
    // show. The first fails on the name alone, as its value is fine; a name of spaces counts as
    // blank.
    const QList<Case> cases = {
        {QStringLiteral("   "), QStringLiteral("1"), false},
        // A value of spaces is compared as typed: the rule is whole.
        {QStringLiteral("name"), QStringLiteral("  "), true},
        {QString(), QString(), false},
        {QStringLiteral("name"), QStringLiteral("1"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.name + QStringLiteral(" / ") + c.value).toStdString());
        type(savedCard()->nameField(), c.name);
        type(card()->valueInput()->field(), c.value);
        EXPECT_EQ(savedCard()->saveNewButton()->isEnabled(), c.enabled);
        EXPECT_EQ(savedCard()->updateButton()->isEnabled(), c.enabled);
    }
    // Typing only changes the sheet; nothing is saved without a click.
    EXPECT_TRUE(m_saved.isEmpty());
}

TEST_F(SavedTableFiltersCardTest, SaveNewHandsOnTheNameAsTypedAndClearsTheHighlight)
{
    openWithTwoFilters();
    load(m_spenders);
    EXPECT_TRUE(row(m_spenders)->isSelected());
    EXPECT_EQ(savedCard()->hint()->text(), loadedHint);
    // Two spaces in front and one behind: a blank name is refused, but any other goes to the host
    // untrimmed.
    type(savedCard()->nameField(), QStringLiteral("  spaced name "));
    click(savedCard()->saveNewButton());
    ASSERT_EQ(m_saved.size(), 1);
    // No id marks a new filter. The loaded filter's id is left behind, so the host adds an entry
    // and does not replace that one.
    EXPECT_EQ(m_saved[0].id, std::nullopt);
    EXPECT_EQ(m_saved[0].name, QStringLiteral("  spaced name "));
    EXPECT_EQ(m_saved[0].rules, m_spenders.rules);
    EXPECT_EQ(m_saved[0].joinMode, TableFilterJoinMode::and_);
    // Saving as new ends the selection, while the name and the rules stay in the sheet.
    EXPECT_FALSE(row(m_spenders)->isSelected());
    EXPECT_EQ(savedCard()->hint()->text(), scopedHint);
    EXPECT_EQ(savedCard()->nameField()->text(), QStringLiteral("  spaced name "));
    // The name and rules would still do for a save; Update is off only because no filter is
    // selected any more.
    EXPECT_FALSE(savedCard()->updateButton()->isEnabled());
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_TRUE(m_applied.isEmpty());
}

TEST_F(SavedTableFiltersCardTest, LoadRenameUpdateSendsTheLoadedIDWithTheNewName)
{
    openWithTwoFilters();
    EXPECT_EQ(savedCard()->hint()->text(), scopedHint);
    EXPECT_FALSE(savedCard()->updateButton()->isEnabled());
    load(m_open);
    EXPECT_EQ(savedCard()->nameField()->text(), QStringLiteral("open"));
    EXPECT_EQ(savedCard()->hint()->text(), loadedHint);
    EXPECT_TRUE(row(m_open)->isSelected());
    EXPECT_FALSE(row(m_spenders)->isSelected());
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(card()->columnMenu()->labelText(), QStringLiteral("note"));
    EXPECT_TRUE(m_applied.isEmpty());
    // Typing another name does not end the selection, which is what makes renaming possible.
    type(savedCard()->nameField(), QStringLiteral("open orders"));
    EXPECT_TRUE(row(m_open)->isSelected());
    click(savedCard()->updateButton());
    ASSERT_EQ(m_saved.size(), 1);
    // The kept id tells the host which entry to replace, even though its name has changed.
    EXPECT_EQ(m_saved[0].id, m_open.id);
    EXPECT_EQ(m_saved[0].name, QStringLiteral("open orders"));
    EXPECT_EQ(m_saved[0].rules, m_open.rules);
    // The selection stays after an update.
    EXPECT_TRUE(row(m_open)->isSelected());
    EXPECT_EQ(savedCard()->hint()->text(), loadedHint);
}

TEST_F(SavedTableFiltersCardTest, UpdateSavesOnlyTheValidRules)
{
    openWithTwoFilters();
    load(m_spenders);
    click(m_sheet->addRuleButton());  // id, equals, no value: incomplete
    ASSERT_EQ(cards().size(), 3);
    type(card(0)->valueInput()->field(), QStringLiteral("250"));
    click(savedCard()->updateButton());
    ASSERT_EQ(m_saved.size(), 1);
    EXPECT_EQ(m_saved[0].id, m_spenders.id);
    // Of three cards the new one lacks a value and is dropped without blocking the update. The
    // rule that tests for not null has no value either but needs none, so it stays.
    ASSERT_EQ(m_saved[0].rules.size(), 2);
    EXPECT_EQ(m_saved[0].rules[0].value, QStringLiteral("250"));
    EXPECT_EQ(m_saved[0].rules[1], m_spenders.rules[1]);
}

TEST_F(SavedTableFiltersCardTest, ASingleRuleAnyFilterKeepsAnyEverywhere)
{
    openWithTwoFilters();
    load(m_open);
    // With a single rule the choice between all and any is hidden. The loaded mode has to survive
    // all the same, or the filter would turn into match all unnoticed.
    EXPECT_FALSE(m_sheet->ruleMatchingCard()->isVisible());
    click(savedCard()->saveNewButton());
    // Saving as new ended the selection, so the filter is loaded again to make Update available.
    load(m_open);
    click(savedCard()->updateButton());
    click(m_sheet->applyButton());
    // The new filter comes first and the update second; applying is the third way out and is
    // checked separately.
    ASSERT_EQ(m_saved.size(), 2);
    EXPECT_EQ(m_saved[0].joinMode, TableFilterJoinMode::or_);
    EXPECT_EQ(m_saved[1].joinMode, TableFilterJoinMode::or_);
    ASSERT_EQ(m_applied.size(), 1);
    EXPECT_EQ(m_applied[0].joinMode, TableFilterJoinMode::or_);
    EXPECT_EQ(m_applied[0].rules, m_open.rules);
}

TEST_F(SavedTableFiltersCardTest, DeletingAnotherFilterChangesNothingWhileDeletingTheLoadedOneClearsIt)
{
    openWithTwoFilters();
    load(m_spenders);
    // A name that differs from the stored one shows whether the coming refresh overwrites what was
    // typed.
    type(savedCard()->nameField(), QStringLiteral("renamed"));
    click(row(m_open)->deleteButton());
    ASSERT_EQ(m_deleted, QList<QUuid>{m_open.id});
    // Plays the host's answer to the deletion: the same list without the deleted filter.
    m_sheet->setSavedFilters({m_spenders});
    EXPECT_TRUE(row(m_spenders)->isSelected());
    EXPECT_EQ(savedCard()->nameField()->text(), QStringLiteral("renamed"));
    EXPECT_EQ(cards().size(), 2);
    EXPECT_EQ(savedCard()->hint()->text(), loadedHint);

    click(row(m_spenders)->deleteButton());
    EXPECT_EQ(m_deleted.size(), 2);
    EXPECT_EQ(m_deleted[1], m_spenders.id);
    // Selection and name are cleared by the click itself, before the host has sent a shorter list.
    // The row therefore still exists and can be checked as unselected below.
    EXPECT_EQ(state().selectedSavedFilterID(), std::nullopt);
    EXPECT_EQ(savedCard()->nameField()->text(), QString());
    EXPECT_FALSE(row(m_spenders)->isSelected());
    // The rules stay and can still be applied.
    EXPECT_EQ(cards().size(), 2);
    // Only now does the list become empty, which brings the note back and hides the hint.
    m_sheet->setSavedFilters({});
    EXPECT_TRUE(savedCard()->emptyNote()->isVisible());
    EXPECT_FALSE(savedCard()->hint()->isVisible());
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    EXPECT_EQ(m_applied[0].rules, m_spenders.rules);
}

TEST_F(SavedTableFiltersCardTest, RowsSummariseRulesWithThePluralAndTheJoinLabel)
{
    SavedTableFilter none = savedFilter(QStringLiteral("none"), {});
    SavedTableFilter one = savedFilter(QStringLiteral("one"), {filterRule(QStringLiteral("id"), O::isNull)},
                                       TableFilterJoinMode::or_);
    SavedTableFilter two = savedFilter(QStringLiteral("two"), {filterRule(QStringLiteral("id"), O::isNull),
                                                               filterRule(QStringLiteral("id"), O::isNotNull)});
    open(orderColumns(), {}, TableFilterJoinMode::and_, {none, one, two});
    ASSERT_EQ(savedCard()->rows().size(), 3);
    // Zero takes the plural and only one the singular. The join label is shown even where fewer
    // than two rules leave nothing to join.
    EXPECT_EQ(savedCard()->row(none.id)->summaryLabel()->text(), QStringLiteral("0 rules · Match All"));
    EXPECT_EQ(savedCard()->row(one.id)->summaryLabel()->text(), QStringLiteral("1 rule · Match Any"));
    EXPECT_EQ(savedCard()->row(two.id)->summaryLabel()->text(), QStringLiteral("2 rules · Match All"));
    // The test sets no time of its own, so this age comes from what savedFilter fills in.
    EXPECT_EQ(savedCard()->row(two.id)->ageLabel()->text(), QStringLiteral("3 days ago"));
    EXPECT_EQ(tableFilterJoinModeLabel(TableFilterJoinMode::or_), QStringLiteral("Match Any"));
    EXPECT_EQ(savedCard()->hint()->text(), scopedHint);
    EXPECT_TRUE(savedCard()->hint()->isVisible());
    // Rows follow the host's order.
    EXPECT_EQ(savedCard()->rows()[0]->nameLabel()->text(), QStringLiteral("none"));
    EXPECT_EQ(savedCard()->rows()[2]->nameLabel()->text(), QStringLiteral("two"));
}

TEST_F(SavedTableFiltersCardTest, AFilterNamingALostColumnLoadsWithTheStoredName)
{
    // The sheet knows no column of this name, so there is no type to show. The stored name,
    // operator and value still load, and applying hands the rule on unchanged.
    const SavedTableFilter lost =
        savedFilter(QStringLiteral("lost"), {filterRule(QStringLiteral("dropped_col"), O::endsWith, QStringLiteral("z"))});
    open(orderColumns(), {}, TableFilterJoinMode::and_, {lost});
    click(savedCard()->row(lost.id)->loadButton());
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(card()->columnMenu()->labelText(), QStringLiteral("dropped_col"));
    EXPECT_EQ(card()->operatorMenu()->labelText(), QStringLiteral("Ends With"));
    EXPECT_FALSE(card()->typeLine()->isVisible());
    // Stops the test before the next line would use a missing field.
    ASSERT_NE(card()->valueInput()->field(), nullptr);
    EXPECT_EQ(card()->valueInput()->field()->text(), QStringLiteral("z"));
    click(m_sheet->applyButton());
    ASSERT_EQ(m_applied.size(), 1);
    EXPECT_EQ(m_applied[0].rules, lost.rules);
}

TEST_F(SavedTableFiltersCardTest, ARefreshedListKeepsTheSheetAndLosingTheLoadedFilterEndsItsSelection)
{
    openWithTwoFilters();
    load(m_spenders);
    type(savedCard()->nameField(), QStringLiteral("draft name"));
    type(card(0)->valueInput()->field(), QStringLiteral("500"));
    // Taken after the edit, so it holds 500 and not the stored 100. A refresh that loaded the
    // filter again would no longer match it.
    const QList<TableFilterRule> rules = state().rules();

    SavedTableFilter added = savedFilter(QStringLiteral("added elsewhere"), {});
    m_spenders.name = QStringLiteral("big spenders 2");
    // The new entry goes in front and moves the loaded filter from the first row to the second, so
    // a selection kept by position would land on the wrong one. The row takes the new stored name
    // while the name field keeps the draft.
    m_sheet->setSavedFilters({added, m_spenders, m_open});
    EXPECT_EQ(savedCard()->rows().size(), 3);
    EXPECT_EQ(state().rules(), rules);
    EXPECT_EQ(savedCard()->nameField()->text(), QStringLiteral("draft name"));
    EXPECT_TRUE(row(m_spenders)->isSelected());
    EXPECT_EQ(row(m_spenders)->nameLabel()->text(), QStringLiteral("big spenders 2"));
    EXPECT_TRUE(savedCard()->updateButton()->isEnabled());

    // The loaded filter vanishes without a click on its delete button. Its selection ends as after
    // a deletion, but here the typed name stays, since the user did not ask for the removal.
    m_sheet->setSavedFilters({added, m_open});
    EXPECT_EQ(savedCard()->hint()->text(), scopedHint);
    EXPECT_FALSE(savedCard()->updateButton()->isEnabled());
    for (SavedTableFilterRow *shown : savedCard()->rows())
        EXPECT_FALSE(shown->isSelected());
    EXPECT_EQ(state().rules(), rules);
    EXPECT_EQ(savedCard()->nameField()->text(), QStringLiteral("draft name"));
    // What is left in the sheet can still be saved as a new filter.
    click(savedCard()->saveNewButton());
    ASSERT_EQ(m_saved.size(), 1);
    EXPECT_EQ(m_saved[0].name, QStringLiteral("draft name"));
}

TEST_F(SavedTableFiltersCardTest, NamesAndAgesAreShownAsTheyStand)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    SavedTableFilter html = savedFilter(QStringLiteral("<b>bold</b> & <i>x</i>"), {});
    html.updatedAt = now;
    SavedTableFilter leading = savedFilter(QStringLiteral("   leading"), {});
    // The extra minute keeps the distance above two full days while the test runs; without it, the
    // time spent opening the sheet would leave slightly less than that.
    leading.updatedAt = now.addDays(2).addSecs(60);
    SavedTableFilter longName = savedFilter(QString(1000, QLatin1Char('n')), {});
    open(orderColumns(), {}, TableFilterJoinMode::and_, {html, leading, longName});
    EXPECT_EQ(savedCard()->row(html.id)->nameLabel()->text(), html.name);
    // Plain text keeps Qt from reading the tags in the name as formatting.
    EXPECT_EQ(savedCard()->row(html.id)->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(savedCard()->row(leading.id)->nameLabel()->text(), leading.name);
    // The label still reports the whole name; only the text it draws is shortened.
    EXPECT_EQ(savedCard()->row(longName.id)->nameLabel()->text(), longName.name);
    // A long name is cut short to fit the row, never widening the sheet.
    EXPECT_TRUE(savedCard()->row(longName.id)->nameLabel()->shownText().endsWith(QStringLiteral("…")));
    EXPECT_EQ(m_sheet->width(), 560);
    EXPECT_EQ(savedCard()->row(html.id)->ageLabel()->text(), QStringLiteral("now"));
    EXPECT_EQ(savedCard()->row(leading.id)->ageLabel()->text(), QStringLiteral("in 2 days"));
    click(savedCard()->row(leading.id)->loadButton());
    // The leading spaces survive loading too, so an update would not alter the name by itself.
    EXPECT_EQ(savedCard()->nameField()->text(), leading.name);
}

TEST_F(SavedTableFiltersCardTest, FiveHundredSavedFiltersAreListed)
{
    QList<SavedTableFilter> filters;
    for (int i = 0; i < 500; ++i)
        filters.append(savedFilter(QStringLiteral("filter %1").arg(i), {filterRule(QStringLiteral("id"), O::isNull)}));
    open(orderColumns(), {}, TableFilterJoinMode::and_, filters);
    ASSERT_EQ(savedCard()->rows().size(), 500);
    SavedTableFilterRow *last = savedCard()->row(filters.last().id);
    ASSERT_NE(last, nullptr);
    // The last of 500 rows lies far below the visible part of the sheet, so it is scrolled into
    // view before the click.
    m_sheet->findChild<QScrollArea *>()->ensureWidgetVisible(last->loadButton());
    click(last->loadButton());
    EXPECT_EQ(state().selectedSavedFilterID(), filters.last().id);
    // Counting starts at 0, so the last of the 500 names ends in 499.
    EXPECT_EQ(savedCard()->nameField()->text(), QStringLiteral("filter 499"));
}

} // namespace
