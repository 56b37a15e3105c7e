/*
 * Drives the save sheet with simulated typing and clicks over a real view model, then reads the
 * outcome back from the stored library as well as from the widgets. A test opens the sheet with
 * openSaveSheet, fills or edits its fields, and ends it by button or key. The database selected in
 * the view model and the optional existing query passed at opening together decide the starting
 * scope. Tests that edit put the query into storage first, because saving an edit looks for an
 * entry that is still there. A second view model stands for another tab and shows that changes
 * travel through the shared store.
 */
#include "SavedQueriesFixture.h"

namespace {

class SaveQuerySheetTest : public SavedQueriesFixture {};

}

TEST_F(SaveQuerySheetTest, SaveNeedsANameAndSQLBeyondBlanksAndCtrlReturnRespectsThat)
{
    struct Case {
        QString name;
        QString sql;
        bool enabled;
        QString preview;  // what the preview box shows
    };
    // A name of three blanks keeps Save off just as an empty one would. SQL made only of blanks
    // also keeps it off, but the preview still shows it unchanged.
    const Case cases[] = {
        {u"Revenue"_qs, u"SELECT 1"_qs, true, u"SELECT 1"_qs},
        {u"   "_qs, u"SELECT 1"_qs, false, u"SELECT 1"_qs},
        {u"Revenue"_qs, u" \n\t "_qs, false, u" \n\t "_qs},
        {u"Revenue"_qs, u""_qs, false, u"No SQL to save."_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "/" + c.sql.toStdString());
        // Each case gets a new sheet with empty fields, because opening replaces the one left by
        // the case before.
        openSaveSheet(c.sql);
        EXPECT_EQ(m_saveSheet->title()->text(), u"Save Query"_qs);
        EXPECT_EQ(m_saveSheet->saveButton()->text(), u"Save"_qs);
        QTest::keyClicks(m_saveSheet->nameField(), c.name);
        EXPECT_EQ(m_saveSheet->saveButton()->isEnabled(), c.enabled);
        const QPlainTextEdit *preview = m_saveSheet->sqlPreview();
        // For empty SQL the preview text stays empty and the message is only its placeholder, so
        // the check reads whichever of the two is on show.
        EXPECT_EQ(preview->toPlainText().isEmpty() ? preview->placeholderText() : preview->toPlainText(), c.preview);
        EXPECT_TRUE(preview->isReadOnly());
        // Return in a field never saves; Ctrl+Return saves only when Save is enabled.
        QTest::keyClick(m_saveSheet->nameField(), Qt::Key_Return);
        QTest::keyClick(m_saveSheet->folderField(), Qt::Key_Return);
        EXPECT_TRUE(m_saveSheet->isVisible());
        // This holds for the first case too, where Save is enabled: Return alone must not store
        // anything.
        EXPECT_TRUE(vm().savedQueries().isEmpty());
        QTest::keyClick(m_saveSheet->nameField(), Qt::Key_Return, Qt::ControlModifier);
        // In the first case the sheet closes and one query is stored. In the other three it stays
        // open and the count stays 0.
        EXPECT_EQ(m_saveSheet->isVisible(), !c.enabled);
        EXPECT_EQ(vm().savedQueries().size(), c.enabled ? 1 : 0);
        // The view model lives on across the cases, so the query saved by the first one has to go
        // before the next expects an empty library.
        m_queries.modify([](QList<SavedQuery> &stored) { stored.clear(); });
    }
}

TEST_F(SaveQuerySheetTest, SaveHandsTheFieldsAsTypedAndEveryTabSeesTheQuery)
{
    // Created before the save, so its list can only hold the query if it follows the store after
    // being built.
    m_second = newViewModel();
    // Has to come before opening: the sheet is expected to start with its scope on and this name
    // in the badge.
    vm().setSelectedDatabase(u"shop"_qs);
    openSaveSheet(u"  SELECT 'x'\n"_qs);
    // Markup, an emoji and right-to-left letters between outer blanks. Only the outer blanks may
    // be lost on the way to the store and to the status message.
    m_saveSheet->nameField()->setText(u"  <b>Weekly</b> 🙂 שלום  "_qs);
    QTest::keyClicks(m_saveSheet->folderField(), u" Reports "_qs);
    EXPECT_EQ(m_saveSheet->scopeBadge()->text(), u"shop"_qs);
    click(m_saveSheet->saveButton());
    EXPECT_FALSE(m_saveSheet->isVisible());
    EXPECT_EQ(m_saveSheet->result(), QDialog::Accepted);
    // No reload is asked for here, and the assertion also guards the first() call that follows.
    ASSERT_EQ(m_second->savedQueries().size(), 1);
    const SavedQuery stored = m_second->savedQueries().first();
    EXPECT_EQ(stored.name, u"<b>Weekly</b> 🙂 שלום"_qs);
    EXPECT_EQ(stored.group, u"Reports"_qs);
    // The two leading blanks and the final newline are trimmed, while the quotes inside stay as
    // typed.
    EXPECT_EQ(stored.sql, u"SELECT 'x'"_qs);
    EXPECT_EQ(stored.database, u"shop"_qs);
    EXPECT_EQ(vm().statusMessage(), u"Saved query <b>Weekly</b> 🙂 שלום"_qs);
    // A restart reads it back.
    EXPECT_EQ(newViewModel()->savedQueries(), m_second->savedQueries());
}

TEST_F(SaveQuerySheetTest, TheFolderMenuOffersStoredFoldersOnlyWhenThereAreAny)
{
    openSaveSheet(u"SELECT 1"_qs);
    EXPECT_FALSE(m_saveSheet->folderMenuButton()->isVisible());

    // Two folders differ only in case and must both be offered. The query with an empty folder
    // adds no entry of its own.
    storeLibrary({saved(u"a"_qs, u"Reports"_qs), saved(u"b"_qs, u"reports"_qs), saved(u"c"_qs, u"R&D"_qs),
                  saved(u"d"_qs, u""_qs)});
    // The menu follows the library while the sheet is open.
    ASSERT_TRUE(m_saveSheet->folderMenuButton()->isVisible());
    EXPECT_EQ(m_saveSheet->folderMenuButton()->toolTip(), u"Choose an existing folder"_qs);
    QStringList items;
    QAction *choice = nullptr;
    // Labels are read with iconText because a plain ampersand in an action's text marks a shortcut
    // letter. With iconText, R&D compares equal to the folder's real name.
    for (QAction *action : m_saveSheet->folderMenuButton()->menu()->actions()) {
        items.append(action->isSeparator() ? u"-"_qs : action->iconText());
        if (action->iconText() == u"R&D"_qs)
            choice = action;
    }
    EXPECT_EQ(items, (QStringList{u"No Folder"_qs, u"-"_qs, u"R&D"_qs, u"Reports"_qs, u"reports"_qs}));
    // Stops the test before the trigger below would use a null action.
    ASSERT_NE(choice, nullptr);
    choice->trigger();
    EXPECT_EQ(m_saveSheet->folderField()->text(), u"R&D"_qs);
    // The first entry, No Folder, clears the field instead of putting its own label there.
    m_saveSheet->folderMenuButton()->menu()->actions().first()->trigger();
    EXPECT_EQ(m_saveSheet->folderField()->text(), u""_qs);
}

TEST_F(SaveQuerySheetTest, TheScopeStartsOnWhenThereIsADatabaseToScopeTo)
{
    // Both queries share a name and a folder, so only their ids tell them apart when the stored
    // result is looked up.
    const SavedQuery scopedToA = saved(u"q"_qs, u"f"_qs, u"A"_qs);
    const SavedQuery unscoped = saved(u"q"_qs, u"f"_qs);
    struct Case {
        const char *name;
        // No value here means that no database is selected, and no value in the next field means a
        // new query instead of an edit.
        std::optional<QString> selected;
        std::optional<SavedQuery> existing;
        bool on;
        bool enabled;
        QString badge;
        std::optional<QString> stored;
    };
    // The selected database wins over the one in the edited query: A edited while B is selected
    // ends as B. A is kept only when nothing is selected.
    const Case cases[] = {
        {"new, nothing selected", std::nullopt, std::nullopt, false, false, u"No database selected"_qs, std::nullopt},
        {"new, A selected", u"A"_qs, std::nullopt, true, true, u"A"_qs, u"A"_qs},
        {"edit of A, B selected", u"B"_qs, scopedToA, true, true, u"B"_qs, u"B"_qs},
        {"edit of A, nothing selected", std::nullopt, scopedToA, true, true, u"A"_qs, u"A"_qs},
        {"edit without database, B selected", u"B"_qs, unscoped, true, true, u"B"_qs, u"B"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts both originals back, since the previous case may have changed a scope or added a
        // query named new.
        storeLibrary({scopedToA, unscoped});
        vm().setSelectedDatabase(c.selected);
        openSaveSheet(c.existing ? c.existing->sql : u"SELECT 2"_qs, c.existing);
        if (c.existing) {
            EXPECT_EQ(m_saveSheet->title()->text(), u"Edit Saved Query"_qs);
            EXPECT_EQ(m_saveSheet->saveButton()->text(), u"Save Changes"_qs);
            EXPECT_EQ(m_saveSheet->nameField()->text(), c.existing->name);
            EXPECT_EQ(m_saveSheet->folderField()->text(), c.existing->group);
        } else {
            // A new query starts without a name and Save needs one, while an edit brings its own.
            QTest::keyClicks(m_saveSheet->nameField(), u"new"_qs);
        }
        EXPECT_EQ(m_saveSheet->scopeToggle()->isChecked(), c.on);
        EXPECT_EQ(m_saveSheet->scopeToggle()->isEnabled(), c.enabled);
        EXPECT_EQ(m_saveSheet->scopeBadge()->text(), c.badge);
        click(m_saveSheet->saveButton());
        // For a new query this is the null id, which matches no stored entry, so the loop finds
        // the query by its name instead.
        const QUuid id = c.existing ? c.existing->id : QUuid();
        std::optional<QString> database;
        for (const SavedQuery &query : vm().savedQueries())
            if (query.id == id || (!c.existing && query.name == u"new"_qs))
                database = query.database;
        EXPECT_EQ(database, c.stored);
    }

    // Switching the scope off saves without a database.
    storeLibrary({});
    vm().setSelectedDatabase(u"A"_qs);
    openSaveSheet(u"SELECT 3"_qs);
    QTest::keyClicks(m_saveSheet->nameField(), u"free"_qs);
    // With A selected the toggle starts on, so one click turns it off and the badge falls back to
    // the text for no database.
    click(m_saveSheet->scopeToggle());
    EXPECT_EQ(m_saveSheet->scopeBadge()->text(), u"No database selected"_qs);
    click(m_saveSheet->saveButton());
    ASSERT_EQ(vm().savedQueries().size(), 1);
    EXPECT_EQ(vm().savedQueries().first().database, std::nullopt);
}

TEST_F(SaveQuerySheetTest, EditingAQueryDeletedMeanwhileChangesNothingAndCloses)
{
    const SavedQuery query = saved(u"gone soon"_qs, u"f"_qs);
    storeLibrary({query, saved(u"stays"_qs, u"f"_qs)});
    // Deletes the query as another tab would, while the open sheet still holds its own copy.
    m_second = newViewModel();
    openSaveSheet(query.sql, query);
    m_second->deleteSavedQuery(query.id);
    m_saveSheet->nameField()->setText(u"renamed"_qs);
    click(m_saveSheet->saveButton());
    EXPECT_FALSE(m_saveSheet->isVisible());
    // Saving must not bring the deleted query back under its new name, so only the untouched one
    // is left.
    ASSERT_EQ(vm().savedQueries().size(), 1);
    EXPECT_EQ(vm().savedQueries().first().name, u"stays"_qs);
}

TEST_F(SaveQuerySheetTest, CancelEscapeAndCtrlEscapeStoreNothing)
{
    // The first round leaves by the Cancel button and the second by Ctrl+Escape, each from a new
    // sheet with a name already typed.
    for (int way = 0; way < 2; ++way) {
        openSaveSheet(u"SELECT 1"_qs);
        QTest::keyClicks(m_saveSheet->nameField(), u"kept?"_qs);
        // Plain Escape closes nothing and keeps what was typed.
        QTest::keyClick(m_saveSheet->nameField(), Qt::Key_Escape);
        EXPECT_TRUE(m_saveSheet->isVisible());
        EXPECT_EQ(m_saveSheet->nameField()->text(), u"kept?"_qs);
        if (way == 0)
            click(m_saveSheet->cancelButton());
        else
            QTest::keyClick(m_saveSheet->nameField(), Qt::Key_Escape, Qt::ControlModifier);
        EXPECT_FALSE(m_saveSheet->isVisible());
        EXPECT_EQ(m_saveSheet->result(), QDialog::Rejected);
    }
    // Checked once after both rounds, so anything stored by either way out would show up here.
    EXPECT_TRUE(vm().savedQueries().isEmpty());
}
