/*
 * Opens the window's sheets against live test servers and measures where they land, at a small and
 * a large window size. Tests create a temporary database, connect, open a table where they need
 * one, then open a sheet, wait until it is shown, measure it and dismiss it. The fixture supplies
 * the shared measure, the room under the menu bar in global coordinates, along with helpers that
 * wait for sheets, check their buttons and save pictures. Layout and loading finish on later turns
 * of the event loop, so checks follow a wait or processEvents(), and a sheet must be gone before
 * the next one is opened.
 */
#include "ConnectedWindowTest.h"

#include "app/ModeTabBar.h"
#include "grid/ContextMenuTableView.h"
#include "grid/GridTableModel.h"
#include "grid/NativeDataGrid.h"
#include "grid/RowNumberHeader.h"
#include "support/TempDatabase.h"
#include "support/TestSavedConnection.h"
#include "support/TestServers.h"
#include "support/TestFiles.h"
#include "support/WidgetPictures.h"
#include "views/common/RawTextEdit.h"
#include "views/common/TransferLabels.h"
#include "views/content/FocusedCellEditorSheet.h"
#include "views/content/RowEditorCard.h"
#include "views/content/RowEditorSheet.h"
#include "views/content/TableFilterSheet.h"
#include "views/structure/DatabaseObjectEditorSheet.h"
#include "views/structure/DatabaseObjectsSheet.h"
#include "views/structure/StructureHeaderBar.h"
#include "views/structure/TableStructureView.h"
#include "views/transfer/DatabaseDumpSheet.h"
#include "views/transfer/DatabaseImportSheet.h"
#include "views/transfer/TransferCard.h"

#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

// Where the sheets of the window sit, at the smallest window and a large
// one: under the menu bar, inside the window, their buttons in view.
namespace {

// The order matters: tests take first() as the small window and last() as the large one, and some
// compare a height from the first round with the second.
const QList<QSize> windowSizes{QSize(1120, 620), QSize(1600, 1000)};

// Adds measuring and waiting helpers to the connected window. Helpers that use ASSERT leave just
// themselves on failure; the calling test goes on.
class WorkspaceSheetLayoutTest : public ConnectedWindowTest {
protected:
    // The window's area under its menu bar, in global coordinates.
    QRect roomUnderMenuBar() const
    {
        MainWindow *window = m_app->window();
        // QRect::bottom() is the last row inside the rectangle, hence the added one: a bar of
        // height 22 at the top has bottom 21, and the room starts at 22. With a hidden menu bar
        // the room is the whole window.
        const int top = window->menuBar()->isVisible() ? window->menuBar()->geometry().bottom() + 1 : 0;
        return QRect(window->mapToGlobal(QPoint(0, top)), QSize(window->width(), window->height() - top));
    }

    // Global coordinates let a sheet, its buttons and the window be compared although they have
    // different parents.
    static QRect globalRect(const QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

    template <typename Sheet>
    QList<Sheet *> shownSheets() const
    {
        // The search goes through all descendants, so a sheet that exists but is hidden is found
        // too and has to be filtered out.
        QList<Sheet *> shown = m_app->window()->findChildren<Sheet *>();
        shown.removeIf([](const Sheet *sheet) { return !sheet->isVisible(); });
        return shown;
    }
    template <typename Sheet>
    qsizetype shownSheetCount() const
    {
        return shownSheets<Sheet>().size();
    }
    // Waits for the sheet to be shown.
    template <typename Sheet>
    Sheet *shownSheet() const
    {
        // ASSERT cannot be used in a function that returns a value, so a timeout is recorded by
        // EXPECT and value(0) then gives null for the empty list. Callers have to check the
        // pointer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<Sheet>() > 0; }, patience));
        return shownSheets<Sheet>().value(0);
    }

    // The sheet lies in the room and each of its buttons lies in the sheet.
    void expectInside(QWidget *sheet, const QList<QWidget *> &buttons, const QString &picture)
    {
        ASSERT_NE(sheet, nullptr);
        // Pending layout and move events run first, otherwise the geometry read below could be
        // that of an earlier size.
        QCoreApplication::processEvents();
        EXPECT_TRUE(roomUnderMenuBar().contains(globalRect(sheet)))
            << sheet->objectName().toStdString() << " at " << globalRect(sheet).y() << "+" << sheet->height();
        for (const QWidget *button : buttons) {
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
            // Visibility alone isn't enough: a button pushed past the sheet's edge by a short
            // window still counts as visible, so its rectangle is compared as well.
            EXPECT_TRUE(globalRect(sheet).contains(globalRect(button))) << button->objectName().toStdString();
        }
        // An empty name means no picture. A null sheet or button has already left the helper, so
        // nothing is saved in that case.
        if (!picture.isEmpty())
            sheet->grab().save(WidgetPictures::path(picture));
    }

    void clickMode(ContentTab mode)
    {
        // If no button carries the mode, nothing is clicked and the wait below fails unless that
        // mode is already showing.
        for (ModeTabButton *button : scene()->modeTabs()->buttons()) {
            if (button->mode() == mode)
                QTest::mouseClick(button, Qt::LeftButton);
        }
        // The mode alone may change at once, so the wait also asks for settled() before the caller
        // looks into the pane.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene()->shownMode() == mode && settled(); }, patience));
    }

    void resizeWindow(QSize size)
    {
        m_app->window()->resize(size);
        // The window system may apply a new size later than the call, so measuring has to wait
        // until the window reports it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->window()->size() == size; }, patience));
    }

    // Pictures of the sheet in the light and the dark palette.
    static void savePictures(QWidget *sheet, const QString &name, QSize window)
    {
        // The window width keeps the two rounds apart: "filter-sheet" at 1120 becomes
        // filter-sheet-1120.png and filter-sheet-1120-dark.png.
        const QString stem = QStringLiteral("%1-%2").arg(name).arg(window.width());
        sheet->grab().save(WidgetPictures::path(stem + QStringLiteral(".png")));
        WidgetPictures::saveDark(sheet, WidgetPictures::path(stem + QStringLiteral("-dark.png")));
    }

    // Whether every child of content lies within the scroll area's viewport
    // across: nothing runs under its vertical scroll bar.
    static void expectInsideViewport(const QScrollArea *scroll, const QList<QWidget *> &parts)
    {
        // The viewport leaves out the space taken by a scroll bar beside it, so its width is the
        // limit for the parts.
        const int right = scroll->viewport()->width();
        for (const QWidget *part : parts) {
            // Null and hidden parts are passed over, so callers can hand in optional buttons
            // without checking them first.
            if (!part || !part->isVisible())
                continue;
            // mapTo() needs an ancestor as its target, so the parts must lie inside the scroll
            // area's viewport.
            const QPoint topLeft = part->mapTo(scroll->viewport(), QPoint(0, 0));
            // The sum is one past the part's last column, so equality still fits: in a viewport
            // 500 wide, a part at 480 may be 20 wide, but with 24 it ends at 504 and fails.
            EXPECT_LE(topLeft.x() + part->width(), right) << part->objectName().toStdString();
        }
    }

    void doubleClickCell(int row, int column)
    {
        NativeDataGrid *grid = content()->dataGrid();
        // visualRect() answers in viewport coordinates, which is why both mouse events go to the
        // viewport and not to the table view. The cell has to be scrolled into view, or its centre
        // lies outside.
        const QRect cell = grid->tableView()->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(WorkspaceSheetLayoutTest, DumpAndDatabaseObjectSheetsFitUnderTheMenuBar)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY)"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("t"));
    for (const QSize size : windowSizes) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        const QString suffix = QStringLiteral("-%1.png").arg(size.width());

        // Calls the handler directly, so the test does not depend on the menu.
        scene()->handleDumpDatabase();
        auto *dump = shownSheet<DatabaseDumpSheet>();
        ASSERT_NE(dump, nullptr);
        expectInside(dump, {dump->findChild<QPushButton *>(QStringLiteral("dismissButton")),
                            dump->findChild<QPushButton *>(QStringLiteral("exportButton"))},
                     QStringLiteral("dump-sheet") + suffix);
        QTest::mouseClick(dump->findChild<QPushButton *>(QStringLiteral("dismissButton")), Qt::LeftButton);
        // The sheet must be gone before the next round, or shownSheet() would return at once with
        // the old one, laid out for the previous size.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<DatabaseDumpSheet>() == 0; }, patience));
    }
    // The database objects sheets at the smallest window.
    resizeWindow(windowSizes.first());
    const QString suffix = QStringLiteral("-1120.png");
    // The structure mode has to be showing before its view is looked up and its header button
    // clicked.
    clickMode(ContentTab::structure);
    auto *structure = scene()->findChild<TableStructureView *>();
    ASSERT_NE(structure, nullptr);
    QTest::mouseClick(structure->findChild<StructureHeaderBar *>()->databaseObjectsButton(), Qt::LeftButton);
    auto *objects = shownSheet<DatabaseObjectsSheet>();
    ASSERT_NE(objects, nullptr);
    expectInside(objects, {objects->newButton(), objects->doneButton()}, QStringLiteral("objects-sheet") + suffix);
    QTest::mouseClick(objects->newButton(), Qt::LeftButton);
    // The editor opens while the objects sheet is still shown. It is dismissed first, and the
    // objects sheet's done button is clicked once it has gone.
    auto *editor = shownSheet<DatabaseObjectEditorSheet>();
    ASSERT_NE(editor, nullptr);
    expectInside(editor, {editor->primaryButton(), editor->dismissButton()},
                 QStringLiteral("object-editor-sheet") + suffix);
    QTest::mouseClick(editor->dismissButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<DatabaseObjectEditorSheet>() == 0; }, patience));
    QTest::mouseClick(objects->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<DatabaseObjectsSheet>() == 0; }, patience));
}

TEST_F(WorkspaceSheetLayoutTest, TheRowSheetsGrowWithTheWindow)
{
    TempDatabase database;
    QStringList columns{QStringLiteral("id INT PRIMARY KEY")};
    QStringList values{QStringLiteral("1")};
    // Builds the columns id and c1 to c26, with one row holding 1 for id and then 1 to 26, so both
    // lists have 27 entries.
    for (int i = 1; i <= 26; ++i) {
        columns.append(QStringLiteral("c%1 INT").arg(i));
        values.append(QString::number(i));
    }
    database.exec(QStringLiteral("CREATE TABLE wide (%1); INSERT INTO wide VALUES (%2)")
                      .arg(columns.join(u", "), values.join(u", ")));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("wide"));
    RowNumberHeader *numbers = content()->dataGrid()->rowNumberHeader();
    // Selects the first row by a click on the middle of its number, so that the edit button has a
    // row to work on. The y position is the section's top plus half its height, for example 0 + 24
    // / 2 = 12.
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      QPoint(numbers->width() / 2, numbers->sectionViewportPosition(0) + numbers->sectionSize(0) / 2));
    // Filled in the small window's round and compared in the large one's.
    int smallHeight = 0;
    for (const QSize size : windowSizes) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        for (const char *button : {"editRowButton", "addRowButton"}) {
            SCOPED_TRACE(button);
            QTest::mouseClick(contentChild(button), Qt::LeftButton);
            auto *sheet = shownSheet<RowEditorSheet>();
            ASSERT_NE(sheet, nullptr);
            // A sheet can be shown before it is complete, and its height would then be measured
            // too early.
            ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isComplete(); }, patience));
            expectInside(sheet, {sheet->primaryButton(), sheet->dismissButton()},
                         QStringLiteral("%1-%2.png").arg(QString::fromLatin1(button)).arg(size.width()));
            // Twenty-seven fields want more than either window has: the
            // sheet takes the room's height.
            EXPECT_GE(sheet->height(), roomUnderMenuBar().height() - 24);
            // The small round ends with the add sheet, so its height is the one kept. The windows
            // differ by 380 in height. The small sheet is at most as tall as its room and the
            // large one lacks at most 24 of its own, which leaves a difference of at least 356
            // with an equal menu bar, well over the 300 asked for.
            if (size == windowSizes.first())
                smallHeight = sheet->height();
            else
                EXPECT_GT(sheet->height(), smallHeight + 300);
            QTest::mouseClick(sheet->dismissButton(), Qt::LeftButton);
            // The next button opens a sheet of the same type, so this one has to disappear first.
            ASSERT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<RowEditorSheet>() == 0; }, patience));
        }
    }
}

TEST_F(WorkspaceSheetLayoutTest, FilterRowsAndTheCellEditorGrowWithTheWindow)
{
    TempDatabase database;
    // A text of short lines, longer than any window shows.
    QString body;
    // Each line is 55 characters with its line break, which makes 495,000 in all. That is beyond
    // what a TEXT column holds, hence LONGTEXT below. Numbers are padded to four digits, so the
    // lines are equally long.
    for (int line = 0; line < 9000; ++line)
        body += QStringLiteral("line %1 of a long note that holds many lines of text\n").arg(line, 4, 10, QLatin1Char('0'));
    database.exec(QStringLiteral("CREATE TABLE notes (id INT PRIMARY KEY, body LONGTEXT)"));
    // The text goes into the statement unescaped, which works because it has no quotes or
    // backslashes.
    database.exec(QStringLiteral("INSERT INTO notes VALUES (1, '%1')").arg(body));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("notes"));
    for (const QSize size : windowSizes) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        // Read after the resize, since the room differs for the two window sizes.
        const int room = roomUnderMenuBar().height();

        // The sheet is placed and sized in the room, its buttons in view.
        QTest::mouseClick(contentChild("filterButton"), Qt::LeftButton);
        // The accessor is null while no sheet is open, so the pointer is tested before its
        // visibility.
        ASSERT_TRUE(QTest::qWaitFor([&] { return content()->filterSheet() && content()->filterSheet()->isVisible(); },
                                    patience));
        TableFilterSheet *filter = content()->filterSheet();
        QCoreApplication::processEvents();
        expectInside(filter, {filter->applyButton(), filter->cancelButton()}, QString());
        savePictures(filter, QStringLiteral("filter-sheet"), size);
        QTest::mouseClick(filter->cancelButton(), Qt::LeftButton);
        // Closing is complete once the accessor is null again; a sheet that is merely hidden would
        // not end this wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !content()->filterSheet(); }, patience));

        // The long text takes the room's height.
        doubleClickCell(0, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return content()->cellEditorSheet() && content()->cellEditorSheet()->isVisible(); },
                                    patience));
        auto *editor = static_cast<FocusedCellEditorSheet *>(content()->cellEditorSheet());
        // Checks first that the whole text has arrived, as a shortened one could also explain a
        // low sheet.
        ASSERT_EQ(editor->editor()->rawText(), body);
        QCoreApplication::processEvents();
        expectInside(editor, {editor->primaryButton(), editor->dismissButton()}, QString());
        EXPECT_GE(editor->height(), room - 24);
        // A fixed bound next to the relative one: if the room itself were measured too small, the
        // check above would pass with a low sheet, but this one would not.
        if (size == windowSizes.last()) {
            EXPECT_GT(editor->height(), 800);
        }
        savePictures(editor, QStringLiteral("cell-editor"), size);
        QTest::mouseClick(editor->dismissButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !content()->cellEditorSheet(); }, patience));
    }
}

// Rules added one by one grow the sheet: three to five of them show whole
// in a large window, and a small one scrolls only what it cannot hold.
TEST_F(WorkspaceSheetLayoutTest, FilterRowsGrowsWithEachRuleAsFarAsTheWindowAllows)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40), city VARCHAR(40))"));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("people"));
    for (const QSize size : windowSizes) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        QTest::mouseClick(contentChild("filterButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return content()->filterSheet() && content()->filterSheet()->isVisible(); },
                                    patience));
        TableFilterSheet *filter = content()->filterSheet();
        auto *scroll = filter->findChild<QScrollArea *>(QStringLiteral("filterScrollArea"));
        ASSERT_NE(scroll, nullptr);
        // It opens with one empty rule.
        ASSERT_EQ(filter->ruleCards().size(), 1);
        // Zero lets the first added rule pass without growth over an earlier height.
        int lastHeight = 0;
        // Starts at two because the sheet opened with one rule, so the counter equals the number
        // of cards after the click.
        for (int rules = 2; rules <= 5; ++rules) {
            SCOPED_TRACE(rules);
            QTest::mouseClick(filter->addRuleButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return filter->ruleCards().size() == rules; }, patience));
            // Grown on a later turn of the event loop, once the card is laid
            // out: until nothing scrolls, or up to the room's height.
            const int room = roomUnderMenuBar().height();
            // Two things have to hold: the sheet is taller than after the previous rule, and it
            // either shows all rules without scrolling or has come within 24 of the room's height.
            // The message gives the heights and the scroll range if that never happens.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return filter->height() > lastHeight
                    && (scroll->verticalScrollBar()->maximum() == 0 || filter->height() >= room - 24);
            }, patience)) << filter->height() << " after " << lastHeight << ", scrolls "
                          << scroll->verticalScrollBar()->maximum() << " in " << room;
            // Asked for two to four rules in the large window. With five, the wait above accepts a
            // full-height sheet that scrolls.
            if (size == windowSizes.last() && rules <= 4) {
                EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "scrolls at " << filter->height();
            }
            // A sheet that has reached the limit cannot grow further, so the height to beat goes
            // back to zero. In a room of 598 the limit is 574: a height of 560 is kept and the
            // next rule must exceed it, while 580 resets it to 0.
            lastHeight = filter->height() < room - 24 ? filter->height() : 0;
            expectInside(filter, {filter->applyButton(), filter->cancelButton(), filter->addRuleButton()}, QString());
        }
        savePictures(filter, QStringLiteral("filter-sheet-five-rules"), size);
        QTest::mouseClick(filter->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !content()->filterSheet(); }, patience));
    }
}

TEST_F(WorkspaceSheetLayoutTest, EditRowCardsStayClearOfTheScrollBar)
{
    TempDatabase database;
    QStringList columns{QStringLiteral("id INT PRIMARY KEY")};
    QStringList values{QStringLiteral("1")};
    // Fourteen nullable date columns follow the id, each with six fraction digits, so their cards
    // carry long values.
    for (int i = 1; i <= 14; ++i) {
        columns.append(QStringLiteral("d%1 DATETIME(6) NULL").arg(i));
        values.append(QStringLiteral("'2024-01-02 03:04:05.123456'"));
    }
    database.exec(QStringLiteral("CREATE TABLE dates (%1); INSERT INTO dates VALUES (%2)")
                      .arg(columns.join(u", "), values.join(u", ")));
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    openTable(database.name(), QStringLiteral("dates"));
    RowNumberHeader *numbers = content()->dataGrid()->rowNumberHeader();
    // Selects the first row through its number, as editing needs a row.
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      QPoint(numbers->width() / 2, numbers->sectionViewportPosition(0) + numbers->sectionSize(0) / 2));
    for (const QSize size : windowSizes) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        QTest::mouseClick(contentChild("editRowButton"), Qt::LeftButton);
        auto *sheet = shownSheet<RowEditorSheet>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isComplete(); }, patience));
        // The cards are measured below, so layout still pending after completion has to run first.
        QCoreApplication::processEvents();
        auto *form = sheet->findChild<QScrollArea *>(QStringLiteral("rowEditorForm"));
        ASSERT_NE(form, nullptr);
        // Fifteen date cards want more than the small window: its bar shows.
        if (size == windowSizes.first()) {
            // The check across the cards means most while the bar takes up width, so the small
            // window has to show it.
            EXPECT_TRUE(form->verticalScrollBar()->isVisible());
        }
        for (RowEditorCard *card : sheet->cards()) {
            SCOPED_TRACE(card->column().field.toStdString());
            // The id card need not offer the same buttons as a date card; the helper passes over
            // those that are null or hidden.
            expectInsideViewport(form, {card, card->nowButton(), card->clearButton()});
        }
        expectInside(sheet, {sheet->primaryButton(), sheet->dismissButton()}, QString());
        savePictures(sheet, QStringLiteral("edit-row-dates"), size);
        QTest::mouseClick(sheet->dismissButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<RowEditorSheet>() == 0; }, patience));
    }
}

TEST_F(WorkspaceSheetLayoutTest, AFailedImportShowsItsWholeErrorInAGrowingSheet)
{
    TempDatabase database;
    connectFromScreen(savedConnectionTo(TestServers::plainMariaDb(), database.name()));
    QTemporaryDir folder;
    // The server quotes the statement near the fault: a long line makes a
    // long message.
    QByteArray script = "INSERT INTO missing_table_with_a_rather_long_name_for_this_import (a, b, c) VALUES (";
    // Every generated value ends in a comma, so a plain 0 closes the list after the loop. The
    // named table does not exist in the new database, which makes the import fail.
    for (int i = 0; i < 40; ++i)
        script += "'value number " + QByteArray::number(i) + "', ";
    script += "0);\n";
    const QString path = writeTestFile(folder, QStringLiteral("broken.sql"), script);
    // Sheet heights keyed by window width, read after the loop.
    QMap<int, int> heights;
    for (const QSize size : windowSizes) {
        SCOPED_TRACE(size.width());
        resizeWindow(size);
        scene()->handleImportDatabase();
        auto *sheet = shownSheet<DatabaseImportSheet>();
        ASSERT_NE(sheet, nullptr);
        // Must be set before the file button is clicked: the replacement hands back the prepared
        // path, so no dialog waits for a person.
        sheet->setFileChooser([path](QWidget *) { return std::optional<QString>(path); });
        QTest::mouseClick(sheet->fileButton(), Qt::LeftButton);
        QTest::mouseClick(sheet->importButton(), Qt::LeftButton);
        // Allows a minute where other waits use patience, as the script has to reach the server
        // and the error has to come back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->status() == DatabaseImportSheet::Status::error; }, 60000));
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->statusLine()->isVisible(); }, patience));
        // Read once the line is visible, because the labels are matched against this text below.
        const QString error = sheet->statusLine()->text();
        EXPECT_TRUE(error.contains(QStringLiteral("missing_table"))) << error.toStdString();
        // Every line of the error is shown: its label is as tall as its text,
        // and nothing it lies in cuts it off.
        for (QLabel *label : sheet->statusLine()->findChildren<QLabel *>()) {
            // The status line may hold further labels; only those showing the full message are
            // measured.
            if (label->text() != error)
                continue;
            // heightForWidth() gives the height the wrapped text needs at the label's present
            // width. It is asked anew on every try, since both values can change while the sheet
            // is still growing.
            ASSERT_TRUE(QTest::qWaitFor([&] { return label->height() >= label->heightForWidth(label->width()); }, patience))
                << label->height() << " < " << label->heightForWidth(label->width());
            // Climbs from the label to the card around it. A label can be tall enough and still be
            // cut off by a widget in between, so the drawing is checked on the whole card. Without
            // such a card the climb ends at null and the assertion reports it.
            QWidget *card = label;
            while (card && !qobject_cast<TransferCard *>(card))
                card = card->parentWidget();
            ASSERT_NE(card, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return WidgetPictures::drawingFaults(card).isEmpty(); }, patience))
                << WidgetPictures::drawingFaults(card).join(u'\n').toStdString();
        }
        expectInside(sheet, {sheet->importButton()}, QString());
        if (size == windowSizes.last()) {
            // Asked of the large window alone; at 1120 x 620 the sheet may scroll.
            EXPECT_EQ(sheet->scrollArea()->verticalScrollBar()->maximum(), 0) << "all in view at 1600 x 1000";
        }
        heights.insert(size.width(), sheet->height());
        savePictures(sheet, QStringLiteral("import-error"), size);
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownSheetCount<DatabaseImportSheet>() == 0; }, patience));
    }
    // The long error must have made the sheet taller than its usual height. If no height was
    // stored for 1600, value() gives 0 and the check fails.
    EXPECT_GT(heights.value(1600), DatabaseImportSheet::sheetHeight);
}

}
