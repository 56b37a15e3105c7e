/*
 * Opens the browser of saved queries and checks that its list, count, detail pane and row menu
 * follow the library while it is filtered, edited, replaced from the editor text and deleted from.
 * A test usually stores a library, opens the browser with the text that stands for the editor,
 * acts by click or menu, and then compares widgets with what vm() holds. The selection lives apart
 * from the filter, so the detail can show a query that the list hides. The nested save sheet and
 * the delete alert go away only after the event loop has run, so tests wait for them to become
 * null before going on.
 */
#include "SavedQueriesFixture.h"

#include "support/WidgetPictures.h"

namespace {

class SavedQueriesSheetTest : public SavedQueriesFixture {};

}

TEST_F(SavedQueriesSheetTest, AnEmptyLibraryShowsTheEmptyStates)
{
    openBrowser(u""_qs);
    EXPECT_EQ(m_browser->countLabel()->text(), u"0 saved"_qs);
    EXPECT_TRUE(m_browser->listPlaceholder()->isVisible());
    EXPECT_EQ(m_browser->listPlaceholder()->text(), u"No saved queries yet"_qs);
    EXPECT_EQ(m_browser->selectedQueryID(), std::nullopt);
    SavedQueryDetailPane *detail = m_browser->detailPane();
    EXPECT_EQ(detail->title()->text(), u"Choose a Saved Query"_qs);
    EXPECT_FALSE(detail->deleteButton()->isVisible());
    EXPECT_TRUE(detail->emptyState()->isVisible());
    EXPECT_EQ(m_browser->saveCurrentButton()->toolTip(), u"Save current query"_qs);
    // "+" opens the save sheet even for a blank editor text; Save stays off there.
    click(m_browser->saveCurrentButton());
    ASSERT_NE(m_browser->saveSheet(), nullptr);
    // With a name typed, the blank SQL is the only thing left that can keep Save off.
    QTest::keyClicks(m_browser->saveSheet()->nameField(), u"name"_qs);
    EXPECT_FALSE(m_browser->saveSheet()->saveButton()->isEnabled());
}

TEST_F(SavedQueriesSheetTest, SectionsRowsAndADetailThatAFilterNeverMoves)
{
    // The line break in this SQL lets the test tell the row, which shows one line, from the
    // detail, which shows the exact text.
    const SavedQuery revenue = saved(u"Weekly revenue"_qs, u"Reporting"_qs, u"shop"_qs,
                                     u"SELECT SUM(total)\nFROM orders"_qs);
    const SavedQuery html = saved(u"<b>bold</b> 🙂"_qs, u""_qs, std::nullopt, u"SELECT 2"_qs);
    const SavedQuery admin = saved(u"Users"_qs, u"Admin"_qs, u"mysql"_qs, u"SELECT user FROM user"_qs);
    storeLibrary({revenue, html, admin});
    openBrowser(u"SELECT 'editor'"_qs);
    EXPECT_EQ(listLines(), (QStringList{u"Admin"_qs, u"  Users"_qs, u"Reporting"_qs, u"  Weekly revenue"_qs,
                                        u"Ungrouped"_qs, u"  <b>bold</b> 🙂"_qs}));
    EXPECT_EQ(m_browser->countLabel()->text(), u"3 saved"_qs);
    // The first stored query is selected at first.
    ASSERT_EQ(m_browser->selectedQueryID(), vm().savedQueries().first().id);

    const int revenueLine = listLineOf(revenue.id);
    auto *row = qobject_cast<SavedQueryRow *>(m_browser->list()->itemWidget(m_browser->list()->topLevelItem(revenueLine), 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->sql()->text(), u"SELECT SUM(total) FROM orders"_qs);
    EXPECT_EQ(row->database()->text(), u"shop"_qs);
    // Section headers cannot be selected.
    EXPECT_FALSE(m_browser->list()->topLevelItem(0)->flags() & Qt::ItemIsSelectable);

    clickListLine(revenueLine);
    EXPECT_EQ(m_browser->selectedQueryID(), revenue.id);
    SavedQueryDetailPane *detail = m_browser->detailPane();
    EXPECT_EQ(detail->title()->text(), u"Weekly revenue"_qs);
    EXPECT_EQ(detail->databaseChip()->text(), u"shop"_qs);
    EXPECT_EQ(detail->folderChip()->text(), u"Reporting"_qs);
    EXPECT_EQ(detail->sqlBox()->toPlainText(), revenue.sql);
    // The browser was opened with text that is not blank, so the box for the editor's SQL shows
    // and replacing is possible.
    EXPECT_TRUE(detail->currentEditorBox()->isVisible());
    EXPECT_TRUE(detail->replaceButton()->isEnabled());
    // Keeps a picture of the filled sheet for viewing. Whether it could be written is not part of
    // the test.
    m_browser->grab().save(WidgetPictures::path(u"saved-queries-sheet.png"_qs));

    // Nothing matches: the count and the detail stay.
    m_browser->filterField()->setText(u"nothing like it"_qs);
    EXPECT_EQ(m_browser->listPlaceholder()->text(), u"No saved queries yet"_qs);
    EXPECT_TRUE(m_browser->listPlaceholder()->isVisible());
    EXPECT_EQ(m_browser->countLabel()->text(), u"3 saved"_qs);
    EXPECT_EQ(detail->title()->text(), u"Weekly revenue"_qs);
    // Outer blanks and case do not count. The word occurs only in the database of Users, so this
    // also shows that the filter looks there.
    m_browser->filterField()->setText(u"  MYSQL "_qs);
    EXPECT_EQ(listLines(), (QStringList{u"Admin"_qs, u"  Users"_qs}));

    // An HTML-looking name shows literally; a query without database and
    // folder shows the "Updated" text alone.
    m_browser->filterField()->clear();
    // The line can be looked up only after the filter is cleared, because a hidden query gives -1.
    clickListLine(listLineOf(html.id));
    EXPECT_EQ(detail->title()->text(), u"<b>bold</b> 🙂"_qs);
    EXPECT_EQ(detail->title()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(detail->databaseChip()->isVisible());
    EXPECT_FALSE(detail->folderChip()->isVisible());
    EXPECT_TRUE(detail->updated()->isVisible());
    // Compared through the pane's own formatter, so the wording of the date is not fixed here. The
    // next check fixes only how it begins.
    EXPECT_EQ(detail->updated()->text(), SavedQueryDetailPane::updatedText(html.updatedAt));
    EXPECT_TRUE(detail->updated()->text().startsWith(u"Updated "_qs));
}

TEST_F(SavedQueriesSheetTest, ReplaceFromEditorNeedsTextAndRescopesToTheSelectedDatabase)
{
    const SavedQuery query = saved(u"q"_qs, u"f"_qs, u"A"_qs, u"SELECT 'old'"_qs);
    storeLibrary({query});
    // Empty text and text of blanks alone must behave alike: the button and the menu item are both
    // off, while the other items stay usable.
    for (const QString &blank : {u""_qs, u" \n "_qs}) {
        openBrowser(blank);
        EXPECT_FALSE(m_browser->detailPane()->replaceButton()->isEnabled());
        EXPECT_FALSE(m_browser->detailPane()->currentEditorBox()->isVisible());
        EXPECT_EQ(rowMenuItems(query), (QStringList{u"Open"_qs, u"Open in New Tab"_qs, u"Replace From Editor (off)"_qs,
                                                    u"-"_qs, u"Edit"_qs, u"Delete"_qs}));
    }

    // The query is scoped to A, so ending with B shows that replacing takes the selected database
    // and does not keep the old one.
    vm().setSelectedDatabase(u"B"_qs);
    openBrowser(u"  SELECT 'new'\n"_qs);
    click(m_browser->detailPane()->replaceButton());
    EXPECT_TRUE(m_browser->isVisible());
    ASSERT_EQ(vm().savedQueries().size(), 1);
    // The editor text is stored trimmed, without its leading blanks and final newline.
    EXPECT_EQ(vm().savedQueries().first().sql, u"SELECT 'new'"_qs);
    EXPECT_EQ(vm().savedQueries().first().database, u"B"_qs);
    // The detail shows the new SQL without the query being selected again.
    EXPECT_EQ(m_browser->detailPane()->sqlBox()->toPlainText(), u"SELECT 'new'"_qs);
    EXPECT_EQ(vm().statusMessage(), u"Replaced saved query q"_qs);

    // With no database selected the query loses its scope.
    vm().setSelectedDatabase(std::nullopt);
    // Read again from the view model, since the local copy still has the old SQL and scope.
    // Replacing with nothing selected drops the database, unlike an edit in the save sheet, which
    // keeps it.
    chooseFromRowMenu(vm().savedQueries().first(), u"Replace From Editor"_qs);
    EXPECT_EQ(vm().savedQueries().first().database, std::nullopt);
}

TEST_F(SavedQueriesSheetTest, DeleteAsksFirstAndMovesOnlyADeletedSelection)
{
    const SavedQuery a = saved(u"a"_qs, u"One"_qs);
    const SavedQuery b = saved(u"b"_qs, u"Two"_qs);
    const SavedQuery c = saved(u"c"_qs, u""_qs);
    storeLibrary({a, b, c});
    m_second = newViewModel();
    openBrowser(u""_qs);
    // The middle query is selected, so keeping the selection and falling back to the first one
    // give different results below.
    clickListLine(listLineOf(b.id));
    ASSERT_EQ(m_browser->selectedQueryID(), b.id);

    // Cancel and Escape clear the pending query only.
    for (const bool escape : {false, true}) {
        click(m_browser->detailPane()->deleteButton());
        AlertDialog *alert = m_browser->deleteConfirmation();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->windowTitle(), u"Delete saved query?"_qs);
        EXPECT_EQ(alert->message(), u"This cannot be undone."_qs);
        // The alert carries only fixed text, so this pending value is what tells which query would
        // be deleted.
        EXPECT_EQ(m_browser->pendingDeleteQuery(), b);
        if (escape)
            QTest::keyClick(alert, Qt::Key_Escape);
        else
            clickAlertButton(alert, u"Cancel"_qs);
        EXPECT_EQ(m_browser->pendingDeleteQuery(), std::nullopt);
        EXPECT_EQ(vm().savedQueries().size(), 3);
        // The alert goes away only once events are processed, and the next round must not pick up
        // the old one.
        QTRY_VERIFY(!m_browser->deleteConfirmation());
    }

    // Goes through the row menu and not the detail pane, so it can also delete a query that is not
    // selected.
    const auto confirmDelete = [this](const SavedQuery &gone) {
        chooseFromRowMenu(gone, u"Delete"_qs);
        clickAlertButton(m_browser->deleteConfirmation(), u"Delete"_qs);
        EXPECT_EQ(m_browser->pendingDeleteQuery(), std::nullopt);
        QTRY_VERIFY(!m_browser->deleteConfirmation());
    };
    // An unselected query: the selection stays, every tab loses the query.
    confirmDelete(c);
    EXPECT_EQ(m_browser->selectedQueryID(), b.id);
    // The second view model was built before any deletion, so its count drops from 3 to 2 only if
    // it follows the store.
    EXPECT_EQ(m_second->savedQueries().size(), 2);
    // The selected one: the first stored query.
    confirmDelete(b);
    EXPECT_EQ(m_browser->selectedQueryID(), a.id);
    EXPECT_EQ(m_browser->detailPane()->title()->text(), u"a"_qs);
    // The last one: no selection.
    confirmDelete(a);
    EXPECT_EQ(m_browser->selectedQueryID(), std::nullopt);
    EXPECT_TRUE(m_browser->detailPane()->emptyState()->isVisible());
    EXPECT_EQ(m_browser->countLabel()->text(), u"0 saved"_qs);
}

TEST_F(SavedQueriesSheetTest, EditAndSaveCurrentOpenTheSaveSheetAndTheListFollows)
{
    const SavedQuery query = saved(u"old name"_qs, u"f"_qs);
    storeLibrary({query});
    openBrowser(u"SELECT 'from editor'"_qs);
    // No row is clicked first: the only stored query is already selected when the browser opens.
    click(m_browser->detailPane()->editButton());
    SaveQuerySheet *edit = m_browser->saveSheet();
    ASSERT_NE(edit, nullptr);
    // Editing previews the query's own SQL, although the browser was opened with other text from
    // the editor.
    EXPECT_EQ(edit->sqlPreview()->toPlainText(), query.sql);
    edit->nameField()->setText(u"new name"_qs);
    click(edit->saveButton());
    // Waits for the sheet to go away. The pointer taken above must not be used after this.
    QTRY_VERIFY(!m_browser->saveSheet());
    EXPECT_EQ(listLines(), (QStringList{u"f"_qs, u"  new name"_qs}));

    click(m_browser->saveCurrentButton());
    SaveQuerySheet *save = m_browser->saveSheet();
    ASSERT_NE(save, nullptr);
    // Saving the current query previews the text given to openBrowser, not the SQL of the selected
    // query.
    EXPECT_EQ(save->sqlPreview()->toPlainText(), u"SELECT 'from editor'"_qs);
    QTest::keyClicks(save->nameField(), u"another"_qs);
    click(save->saveButton());
    QTRY_VERIFY(!m_browser->saveSheet());
    EXPECT_EQ(m_browser->countLabel()->text(), u"2 saved"_qs);
    // The second query was saved without a folder, so it appears under Ungrouped, after the named
    // folder.
    EXPECT_EQ(listLines(), (QStringList{u"f"_qs, u"  new name"_qs, u"Ungrouped"_qs, u"  another"_qs}));
}

TEST_F(SavedQueriesSheetTest, EscapeWithOrWithoutCtrlCloses)
{
    storeLibrary({saved(u"q"_qs, u""_qs)});
    // Both values are spelled out as the flags type so that the list has a single element type.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        openBrowser(u""_qs);
        // The typed filter and the Return key must leave the browser open. Plain Escape then
        // closes it even with text in the field, unlike in the save sheet.
        QTest::keyClicks(m_browser->filterField(), u"q"_qs);
        QTest::keyClick(m_browser->filterField(), Qt::Key_Return);
        EXPECT_TRUE(m_browser->isVisible());
        QTest::keyClick(m_browser->filterField(), Qt::Key_Escape, modifiers);
        EXPECT_FALSE(m_browser->isVisible());
    }
}

TEST_F(SavedQueriesSheetTest, AnUnreadableStoredLibraryShowsEmptyAndIsKept)
{
    const QByteArray broken("not json at all");
    // Has to be written before openBrowser, which makes the first call to vm() and so builds the
    // view model that reads this value.
    m_preferences.preferences().setValue(u"savedQueries"_qs, broken);
    openBrowser(u"SELECT 1"_qs);
    EXPECT_EQ(m_browser->countLabel()->text(), u"0 saved"_qs);
    // This save writes a new library where the unreadable value was. The last check shows that the
    // old bytes are still there, unchanged, under a key of their own.
    vm().saveQuery(u"fresh"_qs, u""_qs, u"SELECT 1"_qs, std::nullopt);
    EXPECT_EQ(m_browser->countLabel()->text(), u"1 saved"_qs);
    EXPECT_EQ(m_preferences.preferences().value(u"savedQueries.unreadable"_qs).toByteArray(), broken);
}
