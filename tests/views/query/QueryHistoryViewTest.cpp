/*
 * Checks the history sheet's list, filter, preview, selection, deletion and closing through its
 * widgets. Each test first sets up the stored history, then opens the sheet and compares labels,
 * buttons and the selected entry ID. The selection is held apart from the list's highlight: a
 * filter can hide the selected entry while its preview stays. Tests about other tabs create m_vm
 * and m_second before openSheet, so that both work on one stored history and a change made in one
 * can be seen in the other.
 */
#include "QueryHistoryViewFixture.h"

#include "model/Preferences.h"
#include "support/WidgetPictures.h"

#include <QStackedWidget>

namespace {

class QueryHistoryViewTest : public QueryHistoryViewFixture {};

}

// With no entries there is no selected ID, and the three buttons that need an entry are disabled,
// while the placeholder and the empty preview take the place of content.
TEST_F(QueryHistoryViewTest, EmptyHistoryOffersNothingToOpenOrClear)
{
    openSheet();
    EXPECT_EQ(m_sheet->countLabel()->text(), u"0 recent"_qs);
    EXPECT_TRUE(m_sheet->listPlaceholder()->isVisible());
    EXPECT_EQ(m_sheet->listPlaceholder()->text(), u"No history yet"_qs);
    EXPECT_FALSE(m_sheet->clearAllButton()->isEnabled());
    EXPECT_FALSE(m_sheet->openHereButton()->isEnabled());
    EXPECT_FALSE(m_sheet->openInNewTabButton()->isEnabled());
    EXPECT_EQ(m_sheet->previewTitle()->text(), u"Preview"_qs);
    EXPECT_TRUE(m_sheet->previewEmptyState()->isVisible());
    EXPECT_EQ(m_sheet->selectedEntryID(), std::nullopt);
    EXPECT_EQ(m_sheet->size(), QSize(940, 560));
}

TEST_F(QueryHistoryViewTest, FirstShowSelectsTheNewestAndTheFilterNeverMovesTheSelection)
{
    const QList<QueryHistoryEntry> entries = {
        entry(u"SELECT * FROM orders"_qs, u"shop"_qs, 1),
        entry(u"SELECT name FROM customers"_qs, u"CRM"_qs, 90),
        entry(u"UPDATE stock SET n = 1"_qs, std::nullopt, 3 * 24 * 60),
    };
    storeHistory(entries);
    openSheet();
    EXPECT_EQ(m_sheet->selectedEntryID(), entries.at(0).id);
    EXPECT_EQ(highlightedRow(), 0);
    EXPECT_EQ(m_sheet->previewTitle()->text(), u"Query Preview"_qs);
    EXPECT_EQ(m_sheet->statement()->toPlainText(), entries.at(0).sql);
    EXPECT_EQ(m_sheet->countLabel()->text(), u"3 recent"_qs);
    // Ages are cut down to a whole unit: 90 minutes shows as 1 hr., and 3 * 24 * 60 = 4320 minutes
    // as 3 days.
    EXPECT_EQ(row(1)->age()->text(), u"1 hr. ago"_qs);
    EXPECT_EQ(row(2)->age()->text(), u"3 days ago"_qs);

    // Nothing matches: the count and the preview of the selection stay.
    QTest::keyClicks(m_sheet->filterField(), u"nothing like it"_qs);
    EXPECT_TRUE(m_sheet->listPlaceholder()->isVisible());
    EXPECT_EQ(m_sheet->listPlaceholder()->text(), u"No matching history"_qs);
    EXPECT_EQ(m_sheet->countLabel()->text(), u"3 recent"_qs);
    EXPECT_EQ(m_sheet->previewTitle()->text(), u"Query Preview"_qs);
    EXPECT_EQ(m_sheet->statement()->toPlainText(), entries.at(0).sql);
    EXPECT_TRUE(m_sheet->openHereButton()->isEnabled());
    EXPECT_TRUE(m_sheet->openInNewTabButton()->isEnabled());

    // A match on the database name alone, in other letter case: the
    // selection stays, hidden, with no row highlighted.
    m_sheet->filterField()->setText(u"  crm "_qs);
    // The filter text is trimmed and compared without regard to case, so "  crm " finds the entry
    // run on "CRM", whose SQL does not contain the word.
    EXPECT_EQ(rowSummaries(), QStringList{entries.at(1).sql});
    EXPECT_EQ(highlightedRow(), -1);
    EXPECT_EQ(m_sheet->selectedEntryID(), entries.at(0).id);
    EXPECT_EQ(m_sheet->statement()->toPlainText(), entries.at(0).sql);

    // A click selects; spaces and line breaks show the whole history again.
    clickRow(0);
    // Row 0 of the filtered list is entries.at(1). Once the filter is blank again the same entry
    // is highlighted as row 1, so the highlight follows the entry and not the row number.
    EXPECT_EQ(m_sheet->selectedEntryID(), entries.at(1).id);
    EXPECT_EQ(m_sheet->statement()->toPlainText(), entries.at(1).sql);
    m_sheet->filterField()->setText(u"  \n  "_qs);
    EXPECT_EQ(m_sheet->list()->count(), 3);
    EXPECT_EQ(highlightedRow(), 1);
}

TEST_F(QueryHistoryViewTest, RowsShowTwoLinesOfSummaryTheBadgeAndPlainText)
{
    const QString longSQL = u"SELECT o.id,\n\to.customer_id, o.total, o.created_at, o.shipped_at, o.status, o.note\n"
                            "FROM orders AS o JOIN customers AS c ON c.id = o.customer_id\nWHERE o.total > 100\n"
                            "ORDER BY o.created_at DESC LIMIT 50"_qs;
    const QList<QueryHistoryEntry> entries = {
        entry(longSQL, u"<b>shop</b>"_qs, 5),
        entry(u"  \n\t "_qs, u""_qs, 6),
        entry(u"SELECT 'שלום 🙂'"_qs, std::nullopt, 7),
    };
    storeHistory(entries);
    openSheet();
    ASSERT_EQ(m_sheet->list()->count(), 3);

    WrappedTextLabel *summary = row(0)->summary();
    // Each line break and tab becomes one space, with no runs collapsed: the "\n\t" after "o.id,"
    // gives two spaces.
    EXPECT_EQ(summary->text(), QString(longSQL).replace(u'\n', u' ').replace(u'\t', u' '));
    const int lineHeight = QFontMetrics(summary->font()).height() + 1;
    // More than one line high but at most two, with a few pixels of allowance for rounding. The
    // statement is long enough to need more than two lines, so this shows the limit at work.
    EXPECT_GT(summary->height(), lineHeight);
    EXPECT_LE(summary->height(), 2 * lineHeight + 2);
    EXPECT_TRUE(row(0)->databaseBadge()->isVisible());
    // A database name that looks like markup must appear letter for letter, which is why the text
    // format is checked along with the text.
    EXPECT_EQ(row(0)->databaseBadge()->text(), u"<b>shop</b>"_qs);
    EXPECT_EQ(row(0)->databaseBadge()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row(0)->age()->text(), u"5 min. ago"_qs);
    EXPECT_EQ(row(1)->summary()->text(), u"Empty query"_qs);
    EXPECT_FALSE(row(1)->databaseBadge()->isVisible());
    EXPECT_FALSE(row(2)->databaseBadge()->isVisible());
    EXPECT_EQ(row(2)->summary()->text(), u"SELECT 'שלום 🙂'"_qs);

    // The preview keeps the lines as stored, with the database label.
    EXPECT_EQ(m_sheet->statement()->toPlainText(), longSQL);
    EXPECT_TRUE(m_sheet->statement()->isReadOnly());
    EXPECT_TRUE(m_sheet->previewDatabase()->isVisible());
    EXPECT_EQ(m_sheet->previewDatabase()->text(), u"<b>shop</b>"_qs);
    EXPECT_EQ(m_sheet->previewAge()->text(), u"5 min. ago"_qs);
    // Saves a picture of the sheet for viewing; the outcome of the save is not checked.
    m_sheet->grab().save(WidgetPictures::path(u"query-history-sheet.png"_qs));

    // A blank entry previews as stored, without a database label.
    clickRow(1);
    EXPECT_EQ(m_sheet->statement()->toPlainText(), entries.at(1).sql);
    EXPECT_FALSE(m_sheet->previewDatabase()->isVisible());
}

TEST_F(QueryHistoryViewTest, DeleteAsksFirstAndMovesOnlyADeletedSelection)
{
    const QList<QueryHistoryEntry> entries = {
        entry(u"SELECT 1"_qs, u"shop"_qs, 1),
        entry(u"SELECT 2"_qs, u"crm"_qs, 2),
        entry(u"SELECT 3"_qs, u"shop"_qs, 3),
        entry(u"SELECT 4"_qs, std::nullopt, 4),
    };
    storeHistory(entries);
    // Both view models exist before the sheet opens: openSheet keeps m_vm, and m_second plays the
    // other tab.
    m_vm = newViewModel();
    m_second = newViewModel();
    openSheet();
    clickRow(2);
    ASSERT_EQ(m_sheet->selectedEntryID(), entries.at(2).id);

    // Cancel, and Escape on the alert, change nothing but the pending entry.
    for (const bool escape : {false, true}) {
        chooseFromRowMenu(entries.at(2), u"Delete"_qs);
        AlertDialog *alert = m_sheet->deleteConfirmation();
        ASSERT_NE(alert, nullptr);
        QTRY_VERIFY(alert->isVisible());
        EXPECT_EQ(alert->windowTitle(), u"Delete history entry?"_qs);
        EXPECT_EQ(alert->message(), u"This cannot be undone."_qs);
        EXPECT_EQ(m_sheet->pendingDeleteEntry(), entries.at(2));
        if (escape) {
            QTest::keyClick(alert, Qt::Key_Escape);
        } else {
            // The alert's buttons are found by their text, so this depends on the label "Cancel".
            for (QPushButton *button : alert->findChildren<QPushButton *>())
                if (button->text() == u"Cancel"_qs)
                    click(button);
        }
        // The pending entry is cleared at once, while the alert itself may go a little later. The
        // wait at the end of the pass keeps the next one from picking up the old alert.
        EXPECT_EQ(m_sheet->pendingDeleteEntry(), std::nullopt);
        EXPECT_EQ(m_vm->queryHistory().size(), 4);
        EXPECT_EQ(m_sheet->selectedEntryID(), entries.at(2).id);
        QTRY_VERIFY(!m_sheet->deleteConfirmation());
    }

    // Deletes an entry through the row menu and the alert's Delete button. It takes the entry
    // itself and not a row, so it also works for entries that the filter hides or that have moved
    // up.
    const auto confirmDelete = [this](const QueryHistoryEntry &gone) {
        chooseFromRowMenu(gone, u"Delete"_qs);
        AlertDialog *alert = m_sheet->deleteConfirmation();
        ASSERT_NE(alert, nullptr);
        for (QPushButton *button : alert->findChildren<QPushButton *>())
            if (button->text() == u"Delete"_qs)
                click(button);
        EXPECT_EQ(m_sheet->pendingDeleteEntry(), std::nullopt);
        QTRY_VERIFY(!m_sheet->deleteConfirmation());
    };

    // An unselected entry: the selection stays; every tab loses the entry.
    confirmDelete(entries.at(1));
    EXPECT_EQ(m_sheet->selectedEntryID(), entries.at(2).id);
    EXPECT_EQ(m_second->queryHistory().size(), 3);
    // The deletion is reported only in the tab that made it; the other tab loses the entry but
    // keeps its own status.
    EXPECT_EQ(m_second->statusMessage(), u"Not connected"_qs);
    EXPECT_EQ(m_vm->statusMessage(), u"Deleted history entry"_qs);
    EXPECT_EQ(m_sheet->countLabel()->text(), u"3 recent"_qs);

    // The selected entry while the filter hides the newest: the newest
    // remaining is selected and previewed, with no row highlighted.
    m_sheet->filterField()->setText(u"SELECT 3"_qs);
    confirmDelete(entries.at(2));
    // Entries 1 and 4 remain, and neither matches "SELECT 3". The selection still moves to the
    // newest of them, entry 1, so it is chosen from the whole history and not from the filtered
    // rows.
    EXPECT_EQ(m_sheet->selectedEntryID(), entries.at(0).id);
    EXPECT_EQ(m_sheet->statement()->toPlainText(), u"SELECT 1"_qs);
    EXPECT_EQ(m_sheet->listPlaceholder()->text(), u"No matching history"_qs);
    EXPECT_EQ(highlightedRow(), -1);

    // The last entries: no selection.
    m_sheet->filterField()->clear();
    // Entry 4 goes first while entry 1 is selected, so the second call deletes the selected and
    // last entry and nothing is left to select.
    confirmDelete(entries.at(3));
    confirmDelete(entries.at(0));
    EXPECT_EQ(m_sheet->selectedEntryID(), std::nullopt);
    EXPECT_EQ(m_sheet->listPlaceholder()->text(), u"No history yet"_qs);
    EXPECT_TRUE(m_second->queryHistory().isEmpty());
}

TEST_F(QueryHistoryViewTest, ClearAllEmptiesEveryTabsHistoryAndStaysOpen)
{
    storeHistory({entry(u"SELECT 1"_qs, u"shop"_qs), entry(u"SELECT 2"_qs)});
    m_vm = newViewModel();
    m_second = newViewModel();
    openSheet();
    m_sheet->filterField()->setText(u"select"_qs);
    // The click alone empties the history; no alert is answered here, unlike when one entry is
    // deleted.
    click(m_sheet->clearAllButton());
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_TRUE(m_history.load().isEmpty());
    EXPECT_TRUE(m_second->queryHistory().isEmpty());
    EXPECT_EQ(m_vm->statusMessage(), u"Cleared query history"_qs);
    EXPECT_EQ(m_sheet->selectedEntryID(), std::nullopt);
    // The filter text survives the clearing, yet the placeholder speaks of no history rather than
    // no match, because the history itself is empty.
    EXPECT_EQ(m_sheet->searchText(), u"select"_qs);
    EXPECT_EQ(m_sheet->listPlaceholder()->text(), u"No history yet"_qs);
    EXPECT_EQ(m_sheet->countLabel()->text(), u"0 recent"_qs);
    EXPECT_FALSE(m_sheet->clearAllButton()->isEnabled());
    EXPECT_FALSE(m_sheet->openHereButton()->isEnabled());

    // A run recorded afterwards is selected, as the count changed.
    m_second->appendQueryHistory(u"SELECT 3"_qs, std::nullopt);
    // The new entry's ID is made during the append, so it is read from m_vm, which also shows that
    // the sheet's tab has received the other tab's run.
    EXPECT_EQ(m_sheet->selectedEntryID(), m_vm->queryHistory().at(0).id);
    EXPECT_EQ(m_sheet->statement()->toPlainText(), u"SELECT 3"_qs);
}

TEST_F(QueryHistoryViewTest, EscapeWithOrWithoutCtrlClosesAndReturnDoesNothing)
{
    storeHistory({entry(u"SELECT 1"_qs)});
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier),
                                                   Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        // Each pass needs a new sheet because the previous one was closed; m_vm is carried over.
        openSheet();
        QTest::keyClicks(m_sheet->filterField(), u"sel"_qs);
        QTest::keyClick(m_sheet->filterField(), Qt::Key_Return);
        EXPECT_TRUE(m_sheet->isVisible());
        // The filter holds "sel" at this point, and Escape closes the sheet all the same instead
        // of only clearing the field.
        QTest::keyClick(m_sheet->filterField(), Qt::Key_Escape, modifiers);
        EXPECT_FALSE(m_sheet->isVisible());
        EXPECT_EQ(m_sheet->result(), QDialog::Rejected);
    }
    openSheet();
    click(m_sheet->doneButton());
    EXPECT_FALSE(m_sheet->isVisible());
}

TEST_F(QueryHistoryViewTest, ASelectionTrimmedAwayEmptiesThePreviewUntilAnotherRowIsChosen)
{
    const QList<QueryHistoryEntry> entries = {entry(u"SELECT 1"_qs), entry(u"SELECT 2"_qs), entry(u"SELECT 3"_qs)};
    storeHistory(entries);
    m_vm = newViewModel();
    m_second = newViewModel();
    openSheet();
    clickRow(1);
    // Another tab's change takes the selected entry away.
    m_second->deleteHistoryEntry(entries.at(1));
    // The selected ID stays although its entry is gone. Only a deletion made in the sheet itself
    // moves the selection; here the preview empties and both open buttons are disabled.
    EXPECT_EQ(m_sheet->selectedEntryID(), entries.at(1).id);
    EXPECT_TRUE(m_sheet->previewEmptyState()->isVisible());
    EXPECT_EQ(m_sheet->previewTitle()->text(), u"Preview"_qs);
    EXPECT_FALSE(m_sheet->openHereButton()->isEnabled());
    EXPECT_FALSE(m_sheet->openInNewTabButton()->isEnabled());
    // With "SELECT 2" gone, row 1 is now "SELECT 3".
    clickRow(1);
    EXPECT_EQ(m_sheet->selectedEntryID(), entries.at(2).id);
    EXPECT_TRUE(m_sheet->openHereButton()->isEnabled());
    EXPECT_EQ(m_sheet->statement()->toPlainText(), u"SELECT 3"_qs);
}

TEST_F(QueryHistoryViewTest, AFullHistoryAndAMegabyteStatementStayQuick)
{
    QList<QueryHistoryEntry> entries;
    QString big = u"INSERT INTO t VALUES\n"_qs;
    // Adds whole lines until the statement has at least a million characters. It contains no
    // "SELECT", so the filter used below leaves it out.
    while (big.size() < 1000000)
        big += u"(1, 'some text here', 3.25, NULL),\n"_qs;
    entries.append(entry(big, u"shop"_qs));
    // 99 small entries, numbered 1 to 99, bring the history to 100 with the big one.
    for (int i = 1; i < 100; ++i)
        entries.append(entry(u"SELECT %1"_qs.arg(i), std::nullopt, i));
    storeHistory(entries);
    QElapsedTimer timer;
    timer.start();
    openSheet();
    EXPECT_EQ(m_sheet->list()->count(), 100);
    EXPECT_EQ(m_sheet->countLabel()->text(), u"100 recent"_qs);
    // The row's summary is cut to a bounded length, so the list never lays out the whole
    // statement.
    EXPECT_LE(row(0)->summary()->text().size(), 1000);
    // QTextDocument counts one character more than the text, for the separator that ends its last
    // block.
    EXPECT_EQ(m_sheet->statement()->document()->characterCount(), big.size() + 1);
    // Typing in the filter rebuilds the list and keeps the big preview as it is.
    QTest::keyClicks(m_sheet->filterField(), u"SELECT 9"_qs);
    // "SELECT 9" matches the number 9 and the numbers 90 to 99, which makes 11 rows.
    EXPECT_EQ(m_sheet->list()->count(), 11);
    // The time covers opening the sheet and eight keystrokes in the filter. The limit is wide, to
    // catch a gross slowdown and not to measure speed.
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST_F(QueryHistoryViewTest, AnUnreadableStoredHistoryShowsEmptyAndIsKept)
{
    // The array is never closed, so this is not valid JSON. It is written straight to the
    // preferences before the view model exists, so that the view model meets it when it reads the
    // history.
    const QByteArray broken("[{\"id\": 12}");
    m_preferences.preferences().setValue(u"queryHistoryEntries"_qs, broken);
    m_vm = newViewModel();
    openSheet();
    EXPECT_EQ(m_sheet->listPlaceholder()->text(), u"No history yet"_qs);
    EXPECT_EQ(m_sheet->countLabel()->text(), u"0 recent"_qs);
    m_vm->appendQueryHistory(u"SELECT 1"_qs, std::nullopt);
    EXPECT_EQ(m_sheet->countLabel()->text(), u"1 recent"_qs);
    // After a new run has been recorded, the bytes that could not be read are still found
    // unchanged under a second key.
    EXPECT_EQ(m_preferences.preferences().value(u"queryHistoryEntries.unreadable"_qs).toByteArray(), broken);
}
