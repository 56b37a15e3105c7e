/*
 * Runs exports through the actions of the footer's menu against a real test database, then checks
 * the written file, the status line, the progress sheet and the alerts. A test opens a table or
 * view, sets the path the chooser will answer with, and triggers a menu item by its title.
 * Exporting all rows first counts them and may ask for confirmation before the chooser opens; page
 * and selection exports go to the chooser directly. Exports run as coroutines, so the tests spin
 * the event loop until the state no longer reports an export before they read the result.
 */
#include "TableContentFixture.h"

#include "viewmodel/TableFixture.h"
#include "views/content/ContentFooterBar.h"
#include "views/content/ContentFooterControls.h"
#include "views/content/TableExportProgressSheet.h"
#include "support/WidgetPictures.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>
#include <QToolButton>

// Exports from the footer's menu into temporary folders, the save dialog
// replaced by a chooser that answers with a path (or cancels).
class TableContentExport : public TableContentFixture {
protected:
    void SetUp() override
    {
        TableContentFixture::SetUp();
        // The expected titles hold grouped numbers such as "50,000", so the separator must not
        // depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The lambda is not a coroutine itself, it forwards to one: answer() keeps its object
        // pointer and the proposed name in its own frame, where a coroutine lambda would reach its
        // captures through the closure object.
        state().setSaveFileChooser([this](QString proposed, QueryExportFormat) -> QCoro::Task<std::optional<QString>> {
            return answer(std::move(proposed));
        });
    }

    QCoro::Task<std::optional<QString>> answer(QString proposed)
    {
        // Recorded before the outcome is known, so cancelled choosers count too, and an empty list
        // proves that the chooser was never asked.
        m_proposed.append(proposed);
        // Stands for things that happen while the dialog is open, after the export was asked for
        // but before it has a path.
        if (m_beforeAnswer)
            m_beforeAnswer();
        // A copy: the task takes the value it returns by moving from it.
        std::optional<QString> chosen;
        if (!m_answer.isEmpty())
            chosen = m_answer;
        co_return chosen;
    }

    ContentFooterControls *controls() const
    {
        return m_view->footerBar()->findChild<ContentFooterControls *>(QString(), Qt::FindDirectChildrenOnly);
    }
    QMenu *exportMenu() const
    {
        QMenu *menu = controls()->exportButton()->menu();
        // The menu is not popped up in these tests, so the signal Qt sends before showing it is
        // emitted by hand; whatever updates the items on that signal has then run before they are
        // read.
        emit menu->aboutToShow();
        return menu;
    }
    QStringList menuTitles() const
    {
        QStringList titles;
        // Hidden items are left out and disabled ones are marked, so a single list comparison
        // checks order, visibility and enabled state together.
        for (const QAction *action : exportMenu()->actions()) {
            if (action->isVisible())
                titles.append(action->isSeparator() ? QStringLiteral("---")
                                                    : action->text() + (action->isEnabled() ? "" : " (off)"));
        }
        return titles;
    }
    void choose(const QString &title)
    {
        QAction *action = entry(exportMenu(), title);
        // A failed ASSERT returns from this helper but not from the test that called it.
        ASSERT_NE(action, nullptr) << title.toStdString();
        action->trigger();
    }
    static QString read(const QString &path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
    }

    QTemporaryDir m_folder;
    // The path the chooser returns; left empty, the chooser answers as if the user had cancelled.
    QString m_answer;
    QStringList m_proposed;
    std::function<void()> m_beforeAnswer;
};

TEST_F(TableContentExport, MenuItemsFollowThePageTheItemAndTheSelection)
{
    const QString allCSV = QStringLiteral("Export All Rows as CSV");
    // No page: every item off.
    m_vm->setSelectedItem(table("many"));
    // Five entries and no trailing divider: without a selection the items for selected rows are
    // hidden, not merely off.
    EXPECT_EQ(menuTitles(), (QStringList{"Export All Rows as CSV (off)", "Export All Rows as INSERT Statements (off)",
                                         "---", "Export Current Page as CSV (off)",
                                         "Export Current Page as INSERT Statements (off)"}));
    EXPECT_EQ(controls()->exportButton()->toolTip(), QStringLiteral("Export results"));
    // A view: CSV on, INSERT off.
    open(view("items_view"));
    EXPECT_EQ(menuTitles(), (QStringList{"Export All Rows as CSV", "Export All Rows as INSERT Statements (off)", "---",
                                         "Export Current Page as CSV",
                                         "Export Current Page as INSERT Statements (off)"}));
    // The selection items and their divider only with a selection.
    open(table("many"));
    selectRow(1);
    EXPECT_EQ(menuTitles(), (QStringList{"Export All Rows as CSV", "Export All Rows as INSERT Statements", "---",
                                         "Export Current Page as CSV", "Export Current Page as INSERT Statements",
                                         "---", "Export Selected Rows as CSV",
                                         "Export Selected Rows as INSERT Statements"}));
    // Disabled while an export runs.
    state().setIsExporting(true);
    EXPECT_FALSE(controls()->exportButton()->isEnabled());
    state().setIsExporting(false);
    EXPECT_TRUE(controls()->exportButton()->isEnabled());
}

TEST_F(TableContentExport, PageAndSelectionFilesHoldTheirRowsAndNeverCount)
{
    open(table("items"));
    // Attached once the page is open, so a COUNT sent while loading it cannot fail the check at
    // the end, which covers both exports below.
    StatementLog log;
    log.attach(m_vm->db());
    m_answer = m_folder.filePath(QStringLiteral("x.csv"));
    choose(QStringLiteral("Export Current Page as CSV"));
    QTRY_VERIFY(!state().isExporting());
    const TableData page = *m_vm->tableData();
    // The expected text comes from the view model's own formatter, so this checks which rows and
    // columns reach the file rather than the CSV syntax.
    EXPECT_EQ(read(m_answer), m_vm->exportText(page.columns, page.rows, QueryExportFormat::csv, table("items")));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Exported results to x.csv"));
    // The mask covers the group and other bits of Qt's file permissions: nobody but the owner may
    // read, write or execute the exported file.
    EXPECT_EQ(QFile::permissions(m_answer) & 0x0077, QFileDevice::Permissions());
    EXPECT_EQ(m_proposed, QStringList{"table-results.csv"});

    // Selected rows 2 and 0, in that order: ascending in the file.
    selectRow(2);
    selectRow(0, Qt::ControlModifier);
    m_answer = m_folder.filePath(QStringLiteral("rows.sql"));
    choose(QStringLiteral("Export Selected Rows as INSERT Statements"));
    QTRY_VERIFY(!state().isExporting());
    const QString inserts = read(m_answer);
    EXPECT_EQ(inserts.count(QStringLiteral("INSERT INTO")), 2) << inserts.toStdString();
    // Row 2 was clicked first, so writing in click order would put its INSERT ahead of the one for
    // row 0.
    EXPECT_LT(inserts.indexOf(QStringLiteral("'a'")), inserts.indexOf(QStringLiteral("'zero'")));
    EXPECT_EQ(m_proposed.last(), QStringLiteral("table-results.sql"));
    EXPECT_TRUE(log.containing(QStringLiteral("COUNT(")).isEmpty()) << log.statements().join('\n').toStdString();
    EXPECT_FALSE(state().pendingLargeExport().has_value());
}

TEST_F(TableContentExport, SelectedRowsAreTakenWhenTheExportIsAskedFor)
{
    open(table("many"));
    // Clicked out of order on purpose. Row index n holds id n + 1 here, so indexes 2, 5 and 7 must
    // come out as ids 3, 6 and 8.
    for (const int row : {7, 2, 5})
        selectRow(row, Qt::ControlModifier);
    // The page comes back with another row count while the dialog is open.
    m_beforeAnswer = [this] {
        // The filtered reload replaces the page and clears the selection before the path is known.
        // An export that looked up its rows after the dialog closed would find other rows, or
        // none.
        m_vm->setTableFilterText(QStringLiteral("row 4"));
        run(m_vm->loadTableContent(table("many"), 0, false));
    };
    m_answer = m_folder.filePath(QStringLiteral("selected.csv"));
    choose(QStringLiteral("Export Selected Rows as CSV"));
    QTRY_VERIFY(!state().isExporting());
    EXPECT_TRUE(state().selectedRowIndexes().isEmpty());
    // No line break follows the last row, so a header and three rows hold three line breaks. The
    // larger exports below count their rows in the same way.
    EXPECT_EQ(read(m_answer),
              QStringLiteral("\"id\",\"label\"\n\"3\",\"row 3\"\n\"6\",\"row 6\"\n\"8\",\"row 8\""));
}

TEST_F(TableContentExport, CancelledChooserWritesNothingAndSaysNothing)
{
    open(table("many"));
    // A known text in the status line, so that any message from the cancelled export would show up
    // as a change.
    m_vm->setStatusMessage(QStringLiteral("idle"));
    choose(QStringLiteral("Export Current Page as CSV"));
    QTRY_VERIFY(!state().isExporting());
    EXPECT_EQ(m_proposed.size(), 1);
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("idle"));
    EXPECT_EQ(m_view->exportFailedAlert(), nullptr);
    EXPECT_TRUE(controls()->exportButton()->isEnabled());
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
}

TEST_F(TableContentExport, WholeTableAsksFromFiftyThousandRowsAndShowsItsProgress)
{
    // The seq_1_to_N tables come from MariaDB's sequence engine. Exactly 50,000 rows sits on the
    // threshold, the smallest count that must ask.
    m_database.exec(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY); INSERT INTO big SELECT seq FROM seq_1_to_50000"));
    run(m_vm->loadDatabaseObjectLists(m_database.name()));
    open(table("big"));
    choose(QStringLiteral("Export All Rows as CSV"));
    QTRY_VERIFY(m_view->largeExportConfirmation() != nullptr);
    EXPECT_EQ(m_view->largeExportConfirmation()->windowTitle(), QStringLiteral("Export 50,000 rows?"));
    // The question comes before the chooser, so declining it never costs the user a file dialog.
    EXPECT_TRUE(m_proposed.isEmpty());
    EXPECT_FALSE(state().isExporting());
    m_view->largeExportConfirmation()->reject();
    EXPECT_FALSE(state().pendingLargeExport().has_value());

    // 49,999 rows go straight to the chooser; then every row is written.
    TableFilterRule rule;
    rule.column = QStringLiteral("id");
    // Ids run from 1 to 50,000, so "less than 50000" leaves 49,999 rows, one short of the
    // threshold. It also shows that the count respects the filter.
    rule.operator_ = TableFilterOperator::lessThan;
    rule.value = QStringLiteral("50000");
    run(state().applyTableFilters({rule}, TableFilterJoinMode::and_));
    m_answer = m_folder.filePath(QStringLiteral("all.csv"));
    QList<TableExportProgress::Phase> phases;
    QObject::connect(m_vm.get(), &AppViewModel::tableExportProgressChanged, m_view.get(), [&] {
        if (const std::optional<TableExportProgress> &progress = m_vm->tableExportProgress()) {
            // Progress is reported many times within a phase; adding a phase just when it differs
            // from the last one leaves their sequence.
            if (phases.isEmpty() || phases.last() != progress->phase)
                phases.append(progress->phase);
            if (TableExportProgressSheet *sheet = m_view->exportProgressSheet()) {
                EXPECT_LE(sheet->progressBar()->value(), sheet->progressBar()->maximum());
            }
        }
    });
    choose(QStringLiteral("Export All Rows as CSV"));
    QTRY_VERIFY_WITH_TIMEOUT(!state().isExporting(), 60000);
    EXPECT_EQ(m_view->exportProgressSheet(), nullptr);
    EXPECT_EQ(phases.first(), TableExportProgress::Phase::preparing);
    EXPECT_EQ(phases.last(), TableExportProgress::Phase::writingFile);
    // 49,999 rows and a header make 50,000 lines, and with no line break at the end that is 49,999
    // breaks.
    EXPECT_EQ(read(m_answer).count(u'\n'), 49999);
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Exported results to all.csv"));
}

// Cancel, Escape and the window's close button each stop a running export:
// the old file stays, no alert, the status line says so, and the sheet goes
// once the export has ended.
TEST_F(TableContentExport, ExportingRowsCancelsFromItsButtonEscapeOrClose)
{
    // 40,000 rows stay below the confirmation threshold, so the export goes straight to the
    // chooser, yet are enough for progress to be reported while it runs.
    m_database.exec(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, note VARCHAR(40));"
                                   "INSERT INTO big SELECT seq, CONCAT('row ', seq) FROM seq_1_to_40000"));
    run(m_vm->loadDatabaseObjectLists(m_database.name()));
    open(table("big"));
    m_answer = m_folder.filePath(QStringLiteral("kept.csv"));
    const struct {
        const char *name;
        std::function<void(TableExportProgressSheet *)> stop;
    } ways[] = {
        {"Cancel", [](TableExportProgressSheet *sheet) { QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton); }},
        {"Escape", [](TableExportProgressSheet *sheet) { QTest::keyClick(sheet, Qt::Key_Escape); }},
        {"close button", [](TableExportProgressSheet *sheet) { sheet->close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        QFile old(m_answer);
        // Written afresh in each round, so every way of stopping is checked against an old file of
        // its own.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("keep me");
        old.close();
        bool asked = false;
        // The connection is kept because the lambda refers to this round's variables; it has to be
        // cut before the round ends.
        QMetaObject::Connection stopping = QObject::connect(m_vm.get(), &AppViewModel::tableExportProgressChanged,
                                                            m_view.get(), [&] {
            TableExportProgressSheet *sheet = m_view->exportProgressSheet();
            // Waits for the first report at which the sheet exists and an export is running, then
            // stops it just once.
            if (asked || !sheet || !m_vm->tableExportProgress())
                return;
            // Set before stopping, because the stop may itself change the progress and enter this
            // lambda again.
            asked = true;
            way.stop(sheet);
            EXPECT_FALSE(sheet->cancelButton()->isEnabled());
            EXPECT_TRUE(sheet->isVisible()) << "it waits for the export to end";
        });
        choose(QStringLiteral("Export All Rows as CSV"));
        QTRY_VERIFY_WITH_TIMEOUT(!state().isExporting(), 60000);
        QObject::disconnect(stopping);
        EXPECT_TRUE(asked);
        EXPECT_EQ(m_view->exportProgressSheet(), nullptr);
        EXPECT_EQ(m_view->exportFailedAlert(), nullptr);
        EXPECT_EQ(state().exportErrorMessage(), std::nullopt);
        EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Export canceled"));
        EXPECT_EQ(read(m_answer), QStringLiteral("keep me"));
        // Besides the old content, no second file may remain in the folder from the part that was
        // already exported.
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.csv")});
    }
    // The next export runs to its end.
    choose(QStringLiteral("Export All Rows as CSV"));
    QTRY_VERIFY_WITH_TIMEOUT(!state().isExporting(), 60000);
    EXPECT_EQ(read(m_answer).count(u'\n'), 40000);
}

// A long table name wraps the detail line; the title and the file name
// keep their whole height above it.
TEST_F(TableContentExport, ExportingRowsKeepsItsTitleAndFileNameWhenTheDetailWraps)
{
    // Built directly with an empty callback, since the layout can be checked without running an
    // export.
    TableExportProgressSheet sheet([] {}, m_view.get());
    const QString longName = QStringLiteral("a_table_with_a_name_long_enough_to_wrap_the_detail_line_of_the_sheet");
    sheet.setProgress(TableExportProgress{longName, QStringLiteral("export.csv"),
                                          TableExportProgress::Phase::preparing, 0, 100});
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // Confirms that the text really takes more than one line; otherwise the checks below would
    // pass without testing the wrapped case. The wait lets the layout settle.
    QTRY_VERIFY(sheet.detailLabel()->height() > sheet.detailLabel()->fontMetrics().lineSpacing());
    for (QLabel *label : sheet.findChildren<QLabel *>()) {
        // Wrapping labels are skipped because their needed height depends on their width; the
        // detail label is measured with heightForWidth() after the loop.
        if (label->text().isEmpty() || label->wordWrap())
            continue;
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
        EXPECT_GE(label->y(), 0);
        EXPECT_LE(label->y() + label->height(), sheet.height());
    }
    EXPECT_GE(sheet.detailLabel()->height(), sheet.detailLabel()->heightForWidth(sheet.detailLabel()->width()));
    EXPECT_LE(sheet.cancelButton()->y() + sheet.cancelButton()->height(), sheet.height());
    // The light and dark pictures are for looking at; no check depends on them.
    sheet.grab().save(WidgetPictures::path(QStringLiteral("export-progress-wrapped.png")));
    WidgetPictures::saveDark(&sheet, WidgetPictures::path(QStringLiteral("export-progress-wrapped-dark.png")));
}

TEST_F(TableContentExport, FailuresShowExportFailedAndKeepTheOldFile)
{
    // A failed count: no chooser.
    open(table("many"));
    // The page stays loaded while its table disappears on the server, so the menu item still works
    // and the row count is the first step to fail.
    ASSERT_TRUE(admin()->exec(QStringLiteral("DROP TABLE many")));
    choose(QStringLiteral("Export All Rows as CSV"));
    QTRY_VERIFY(m_view->exportFailedAlert() != nullptr);
    EXPECT_TRUE(m_proposed.isEmpty());
    // Closed before the next case, so that the next wait can be satisfied only by a new alert.
    m_view->exportFailedAlert()->reject();

    // A folder that does not exist.
    open(table("items"));
    m_answer = m_folder.filePath(QStringLiteral("missing/x.csv"));
    choose(QStringLiteral("Export Current Page as CSV"));
    QTRY_VERIFY(m_view->exportFailedAlert() != nullptr);
    EXPECT_TRUE(state().exportErrorMessage()->startsWith(QStringLiteral("Could not write x.csv")));
    m_view->exportFailedAlert()->reject();

    // A view cannot be exported as INSERT statements; an old file stays.
    open(view("items_view"));
    m_answer = m_folder.filePath(QStringLiteral("old.sql"));
    QFile old(m_answer);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep me");
    old.close();
    // Called directly because the menu turns INSERT off for views; this reaches the check inside
    // the export itself.
    run(state().exportTableRows(QueryExportFormat::insertStatements, TableExportScope::currentPage,
                                *m_vm->tableData(), std::nullopt, false, RowIndexSet()));
    EXPECT_EQ(state().exportErrorMessage(),
              std::optional<QString>(QStringLiteral("Select a table target before exporting INSERT statements.")));
    EXPECT_EQ(read(m_answer), QStringLiteral("keep me"));
}

// A disk limit reached halfway: the file size limit of this test's process,
// with SIGXFSZ ignored so the write fails instead of killing the process.
TEST_F(TableContentExport, AWriteThatFailsHalfwayLeavesTheOldFileAndSaysSo)
{
    open(table("many"));
    m_answer = m_folder.filePath(QStringLiteral("old.csv"));
    // 300 bytes fit under the 512-byte limit set below, while the exports must exceed it, so the
    // failure falls in the middle of writing.
    const QByteArray old(300, 'o');
    QFile file(m_answer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The handler is kept so that it can be put back at the end; the signal setting, like the
    // limit, applies to the whole process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const QString &item : {QStringLiteral("Export Current Page as CSV"), QStringLiteral("Export All Rows as CSV")}) {
        SCOPED_TRACE(item.toStdString());
        rlimit limited = saved;
        // Just the soft limit is lowered. The hard limit stays as it was, since an ordinary
        // process could not raise it again afterwards.
        limited.rlim_cur = 512;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // Cleared so that the wait below can take any text as a sign that the export finished
        // without an alert, and report that text instead of timing out.
        m_vm->setStatusMessage(QString());
        choose(item);
        QTRY_VERIFY_WITH_TIMEOUT(!state().isExporting(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(m_view->exportFailedAlert() != nullptr || !m_vm->statusMessage().isEmpty(), 30000);
        // Lifted before the checks, so that nothing else the process writes, such as test output
        // to a file, runs into the limit.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        ASSERT_NE(m_view->exportFailedAlert(), nullptr) << m_vm->statusMessage().toStdString();
        ASSERT_TRUE(state().exportErrorMessage().has_value());
        EXPECT_FALSE(state().exportErrorMessage()->isEmpty());
        EXPECT_NE(m_vm->statusMessage(), QStringLiteral("Exported results to old.csv"));
        QFile kept(m_answer);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), old) << "the old file is left byte for byte";
        // Hidden files are listed too, so a partly written temporary file under a dotted name
        // would also be found.
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.csv")});
        m_view->exportFailedAlert()->reject();
    }
    std::signal(SIGXFSZ, previousHandler);
}

TEST_F(TableContentExport, ConfirmingAfterThePageWentExportsNothing)
{
    open(table("many"));
    // Placed in the state by hand, so the confirmation appears without a table of 120,000 rows.
    state().setPendingLargeExport(PendingLargeTableExport{QUuid::createUuid(), QueryExportFormat::csv,
                                                          TableExportScope::allRows, 120000});
    ASSERT_NE(m_view->largeExportConfirmation(), nullptr);
    EXPECT_EQ(m_view->largeExportConfirmation()->windowTitle(), QStringLiteral("Export 120,000 rows?"));
    // The page goes away while the question is still open; confirming must then drop the pending
    // export without asking for a path.
    m_vm->setTableData(std::nullopt);
    state().confirmLargeExport();
    EXPECT_FALSE(state().pendingLargeExport().has_value());
    EXPECT_FALSE(state().isExporting());
    EXPECT_TRUE(m_proposed.isEmpty());
}
