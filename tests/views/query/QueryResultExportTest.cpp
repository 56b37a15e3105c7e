/*
 * Exports query results to files through the view and checks the files, the dialogs on the way and
 * the status messages. A test puts a result into the selected tab, directly or by a query, sets
 * m_answer to the path it wants and starts an export. The exporter may first ask for confirmation
 * or for a target table, then asks the chooser installed in SetUp, then writes while the event
 * loop runs. The chooser notes each proposed name in m_proposed, so the length of that list tells
 * how often an export got as far as asking for a path.
 */
#include "QueryResultEditingFixture.h"

#include "views/common/AlertDialog.h"
#include "views/common/ExportContentType.h"
#include "views/query/QueryInsertExportTargetSheet.h"
#include "views/query/QueryResultExport.h"
#include "views/query/QueryResultsFooter.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

namespace {

// Wraps a ready path in the coroutine type that the save path chooser must return. The path is
// taken by value, so the coroutine owns its copy and does not depend on the caller's variable.
QCoro::Task<std::optional<QString>> answer(std::optional<QString> path)
{
    co_return path;
}

// A file that cannot be opened gives a marker text instead of nothing, so a missing file is not
// mistaken for an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Builds a result without asking the server. No source table is set on it, so an INSERT export of
// it needs a target from elsewhere.
QueryResult selectResult(const QStringList &columns, const QList<QStringList> &rows)
{
    QueryResult result;
    result.isSelect = true;
    result.columns = columns;
    for (const QStringList &row : rows)
        result.rows.appendRow(row);
    return result;
}

// One column n with the values 1 to count, a cheap way to reach the row counts at which exports
// behave differently.
QueryResult numbered(qsizetype count)
{
    QueryResult result;
    result.isSelect = true;
    result.columns = {QStringLiteral("n")};
    for (qsizetype i = 1; i <= count; ++i)
        result.rows.appendRow({QString::number(i)});
    return result;
}

}

// Exports driven through the view with the save path answered by the test.
class QueryResultExports : public QueryResultViewFixture {
protected:
    void SetUp() override
    {
        QueryResultViewFixture::SetUp();
        // Without a folder, the paths below would mean nothing, so the set-up stops here.
        ASSERT_TRUE(m_folder.isValid());
        // Takes the place of a save dialog. m_answer is read when the exporter asks, not when the
        // chooser is installed, so a test can set a new path before each export.
        exporter().setSavePathChooser([this](QString proposedName, QueryExportFormat format) {
            m_proposed.append(proposedName);
            m_formats.append(format);
            return answer(m_answer);
        });
        // The default name has a space and a non-ASCII letter, so tests that set no path of their
        // own still use a less simple one.
        m_answer = path(QStringLiteral("out file \u00e5.csv"));
    }

    QueryResultExport &exporter() const { return m_view->resultExport(); }
    QString path(const QString &name) const { return m_folder.filePath(name); }
    // Replaces the result of the selected tab, which must exist because its index is dereferenced
    // unchecked. The page goes back to 0, as the old page number could lie past the end of a
    // shorter result.
    void show(const QueryResult &result)
    {
        QList<QueryTab> tabs = m_vm->queryTabs();
        tabs[*m_vm->selectedQueryTabIndex()].result = result;
        tabs[*m_vm->selectedQueryTabIndex()].resultPage = 0;
        m_vm->setQueryTabs(tabs);
    }
    // Runs an export and waits for its end.
    void exportNow(QueryExportFormat format, QueryExportScope scope)
    {
        exporter().exportQueryResults(format, scope, false);
        QTRY_VERIFY_WITH_TIMEOUT(!exporter().isExporting(), 20000);
    }
    // Fills the menu afresh on each call and returns its entries as text, with "-" for a separator
    // and "(off)" after a disabled action. That way one list comparison covers order, wording and
    // state.
    QStringList menuItems()
    {
        QMenu *menu = pane()->footer()->exportMenu();
        exporter().fillMenu(*menu);
        QStringList items;
        for (QAction *action : menu->actions())
            items.append(action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? "" : " (off)"));
        return items;
    }
    // Returns an empty string when no alert is open, so it can be streamed into a failure message
    // at any time.
    QString alertMessage() const
    {
        auto *alert = static_cast<AlertDialog *>(m_view->exportFailedAlert());
        return alert ? alert->message() : QString();
    }
    void closeAlert() const
    {
        if (QDialog *alert = m_view->exportFailedAlert())
            alert->done(0);
    }

    QTemporaryDir m_folder;
    std::optional<QString> m_answer;
    QStringList m_proposed;
    QList<QueryExportFormat> m_formats;
};

TEST_F(QueryResultExports, FilesHoldExactlyTheExportTextInTheShownOrder)
{
    // A repeated name and an empty one, because JSON needs a distinct key for each column: the
    // second id becomes id_2 and the nameless third column becomes column_3.
    const QStringList columns{QStringLiteral("id"), QStringLiteral("id"), QString(), QStringLiteral("note")};
    const QList<QStringList> rows{
        {QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("a,\"quoted\"\nline"), QStringLiteral("NULL")},
        {QStringLiteral("10"), QStringLiteral("a"), QStringLiteral("back\\slash \U0001F600"), QStringLiteral("\u05e9\u05dc\u05d5\u05dd")},
        {QStringLiteral("9"), QString(), QStringLiteral("NULL"), QStringLiteral("it's")},
    };
    show(selectResult(columns, rows));
    // The numbers sort by value, since as text "10" would come before "2". The sort also goes by
    // the first of the two columns named id.
    pane()->toggleResultSort(QStringLiteral("id"));  // 2, 9, 10
    const SidebarItem target{m_database.name(), QStringLiteral("t"), SidebarItem::Kind::table};
    ResultRows sorted;
    // Puts the source rows into the sorted order by hand: index 0 is id 2, index 2 is id 9 and
    // index 1 is id 10.
    for (const int i : {0, 2, 1})
        sorted.appendRow(rows[i]);
    for (const QueryExportFormat format :
         {QueryExportFormat::csv, QueryExportFormat::json, QueryExportFormat::insertStatements}) {
        SCOPED_TRACE(int(format));
        m_answer = path(QStringLiteral("bytes.") + contentType(format).suffix);
        // The made-up result has no source table, so the INSERT export is given its target here
        // and does not stop to ask for one.
        if (format == QueryExportFormat::insertStatements) {
            exporter().exportInsertStatements(QueryExportScope::allResults, QStringLiteral("t"), false);
            QTRY_VERIFY(!exporter().isExporting());
        } else {
            exportNow(format, QueryExportScope::allResults);
        }
        EXPECT_EQ(m_view->exportFailedAlert(), nullptr) << alertMessage().toStdString();
        // The expected bytes come from the view model's own export text over the sorted rows. This
        // checks that the file writer adds, drops and recodes nothing, not the format itself.
        EXPECT_EQ(contents(*m_answer), m_vm->exportText(columns, sorted, format, target).toUtf8());
        // Masks out all but the read rights of group and others. Both must be off, so only the
        // owner can read exported data.
        EXPECT_EQ(QFile(*m_answer).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
    EXPECT_EQ(m_proposed, (QStringList{"query-results.csv", "query-results.json", "t-results.sql"}));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Exported results to bytes.sql"));
    // The JSON of the exported rows reads back, the repeated and empty names as keys of their own.
    EXPECT_TRUE(contents(path(QStringLiteral("bytes.json"))).contains("\"id_2\" : \"b\""));
    EXPECT_TRUE(contents(path(QStringLiteral("bytes.json"))).contains("\"column_3\""));
}

TEST_F(QueryResultExports, ScopesTakeTheShownRowsAndEveryColumn)
{
    QueryResult wide;
    wide.isSelect = true;
    for (int c = 1; c <= 60; ++c)
        wide.columns.append(QStringLiteral("c") + QString::number(c));
    // Each cell of a row holds the row's index, so a line of an exported file tells which row it
    // came from.
    for (int r = 0; r < 250; ++r) {
        QStringList row;
        for (int c = 1; c <= 60; ++c)
            row.append(QString::number(r));
        wide.rows.appendRow(row);
    }
    show(wide);
    // The grid shows 48 of the 60 columns, while an export must still take all 60.
    ASSERT_EQ(pane()->visibleColumnIndexes().size(), 48);
    EXPECT_EQ(exporter().exportRows(QueryExportScope::allResults).columns.size(), 60);
    // Selected out of order on purpose: the export has to follow the order of the rows, 2, 5, 7,
    // and not that of the clicks.
    for (const int row : {7, 2, 5})
        grid().selectRow(row, Qt::ControlModifier);
    const auto numbers = [&](QueryExportScope scope) {
        // An export without a list of row numbers is returned as an empty vector, which keeps the
        // comparisons below simple.
        const QueryResultExport::Rows rows = exporter().exportRows(scope);
        return rows.rowNumbers ? *rows.rowNumbers : std::vector<qint32>();
    };
    EXPECT_EQ(numbers(QueryExportScope::selectedRows), (std::vector<qint32>{2, 5, 7}));
    m_answer = path(QStringLiteral("selected.csv"));
    exportNow(QueryExportFormat::csv, QueryExportScope::selectedRows);
    const QList<QByteArray> lines = contents(*m_answer).split('\n');
    // A header and three rows make four parts, so the file does not end in a newline, which would
    // add an empty fifth.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith("\"2\",")) << lines[1].toStdString();
    EXPECT_TRUE(lines[3].startsWith("\"7\",")) << lines[3].toStdString();
    // 59 commas separate 60 values, and the values are plain numbers without commas of their own.
    EXPECT_EQ(lines[3].count(','), 59);

    // A page change keeps the positions; those past a shorter page are skipped.
    grid().selectRow(60, Qt::ControlModifier);
    EXPECT_EQ(numbers(QueryExportScope::selectedRows), (std::vector<qint32>{2, 5, 7, 60}));
    m_vm->setSelectedQueryTabResultPage(2);
    // The selection holds positions within the page. Page 2 starts at row 200, so 2, 5 and 7
    // become 202, 205 and 207. Position 60 would be row 260, past the 250 rows there are, and is
    // left out.
    EXPECT_EQ(numbers(QueryExportScope::selectedRows), (std::vector<qint32>{202, 205, 207}));
    // The last page is a short one: rows 200 to 249.
    EXPECT_EQ(numbers(QueryExportScope::currentPage).size(), 50u);
    EXPECT_EQ(numbers(QueryExportScope::currentPage).front(), 200);

    // The menu: all, page, then the selection's items and Clear Selection.
    EXPECT_EQ(menuItems(), (QStringList{
                               "Export All Results as CSV", "Export All Results as JSON",
                               "Export All Results as INSERT Statements", "-", "Export Current Page as CSV",
                               "Export Current Page as JSON", "Export Current Page as INSERT Statements", "-",
                               "Export Selected Rows as CSV", "Export Selected Rows as JSON",
                               "Export Selected Rows as INSERT Statements", "-", "Clear Selection"}));
    QMenu *menu = pane()->footer()->exportMenu();
    menu->actions().last()->trigger();
    // With the selection gone, its three exports, Clear Selection and two separators disappear,
    // leaving 7 of the 13 entries. It also shows that filling the menu again replaces the old
    // entries.
    EXPECT_EQ(menuItems().size(), 7);
    EXPECT_TRUE(pane()->grid()->interaction().selectedRowIndexes().isEmpty());
}

TEST_F(QueryResultExports, LargeExportsAskFirstAndOnlyForAllResults)
{
    // One row below the limit: the export starts without a question. The 50000 rows further down
    // are the first count that brings one up.
    show(numbered(49999));
    exporter().exportQueryResults(QueryExportFormat::csv, QueryExportScope::allResults, false);
    EXPECT_EQ(m_view->largeExportConfirmation(), nullptr);
    QTRY_VERIFY(!exporter().isExporting());
    EXPECT_EQ(m_proposed.size(), 1);

    show(numbered(50000));
    // The export of selected rows in the loop needs a row to work on.
    grid().selectRow(3);
    // The question depends on how much is exported, not on the size of the result: a page or a
    // single row of the 50000 goes straight to the path chooser.
    for (const QueryExportScope scope : {QueryExportScope::currentPage, QueryExportScope::selectedRows}) {
        exportNow(QueryExportFormat::json, scope);
        EXPECT_EQ(m_view->largeExportConfirmation(), nullptr);
    }
    // One path for the first export and one for each of these two scopes.
    EXPECT_EQ(m_proposed.size(), 3);
    exporter().exportQueryResults(QueryExportFormat::csv, QueryExportScope::allResults, false);
    auto *alert = static_cast<AlertDialog *>(m_view->largeExportConfirmation());
    ASSERT_NE(alert, nullptr);
    // The number is written in the user's locale, for example 50,000 in English, so the expected
    // title is built with QLocale too.
    EXPECT_EQ(alert->findChild<QLabel *>(QStringLiteral("alertTitle"))->text(),
              QStringLiteral("Export ") + QLocale().toString(50000) + QStringLiteral(" rows?"));
    EXPECT_EQ(alert->message(), QStringLiteral("This may take a while and create a large file."));
    // Closing it any way leaves nothing pending.
    alert->done(0);
    QTRY_VERIFY(m_view->largeExportConfirmation() == nullptr);
    EXPECT_FALSE(exporter().pendingLargeExport().has_value());
    // Still three, so the dismissed export never asked for a path.
    EXPECT_EQ(m_proposed.size(), 3);

    // An INSERT export with no default target asks, shows the sheet, asks again.
    show(numbered(60000));
    exporter().exportQueryResults(QueryExportFormat::insertStatements, QueryExportScope::allResults, false);
    ASSERT_NE(m_view->largeExportConfirmation(), nullptr);
    // At this first question no table is known yet. The pending export carries that gap along, and
    // it is what brings up the target sheet after the confirmation.
    EXPECT_EQ(exporter().pendingLargeExport()->targetTableName, std::nullopt);
    // Finds the button by its text, as the alert offers several, and keeps the previous find when
    // a button does not match.
    QPushButton *yes = nullptr;
    for (QPushButton *button : m_view->largeExportConfirmation()->findChildren<QPushButton *>())
        yes = button->text() == QStringLiteral("Export") ? button : yes;
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(yes, Qt::LeftButton);
    QTRY_VERIFY(m_view->insertTargetSheet() != nullptr);
    auto *sheet = static_cast<QueryInsertExportTargetSheet *>(m_view->insertTargetSheet());
    EXPECT_EQ(sheet->size(), QSize(440, 220));
    EXPECT_EQ(sheet->selectedTable(), m_vm->tablesForDatabase().value(m_database.name()).first());
    EXPECT_EQ(sheet->tablePicker()->itemText(0), QStringLiteral("Choose a table"));
    // Entry 0 is the prompt "Choose a table" and not a table, so choosing it must disable the
    // export button.
    sheet->tablePicker()->setCurrentIndex(0);
    EXPECT_FALSE(sheet->exportButton()->isEnabled());
    sheet->tablePicker()->setCurrentIndex(sheet->tablePicker()->findText(QStringLiteral("j")));
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    QTRY_VERIFY(m_view->insertTargetSheet() == nullptr);
    EXPECT_FALSE(exporter().pendingInsertExportScope().has_value());
    // The chosen table does not count as consent to the size: the question comes back, now with j
    // in the pending export.
    ASSERT_NE(m_view->largeExportConfirmation(), nullptr);
    EXPECT_EQ(exporter().pendingLargeExport()->targetTableName, std::optional<QString>(QStringLiteral("j")));
    // The whole exchange so far has not asked for a path. That follows after the second
    // confirmation.
    EXPECT_EQ(m_proposed.size(), 3);
    exporter().confirmLargeExport();
    QTRY_VERIFY(!exporter().isExporting());
    EXPECT_EQ(m_proposed.last(), QStringLiteral("j-results.sql"));
}

TEST_F(QueryResultExports, InsertExportsTakeTheResultsTableOrAskForOne)
{
    runSQL(QStringLiteral("SELECT * FROM t ORDER BY id"));
    m_answer = path(QStringLiteral("t.sql"));
    QMenu *menu = pane()->footer()->exportMenu();
    exporter().fillMenu(*menu);
    // Entry 2 is "Export All Results as INSERT Statements". The result comes from table t alone,
    // so no sheet is needed and the proposed file name is built from t.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(m_view->insertTargetSheet(), nullptr);
    QTRY_VERIFY(!exporter().isExporting());
    EXPECT_EQ(m_proposed.last(), QStringLiteral("t-results.sql"));

    // Without a source table, the sheet, with the first table chosen; its
    // Cancel (and Escape) end the export.
    runSQL(QStringLiteral("SELECT j.id, t.name FROM j JOIN t ON t.id = j.t_id"));
    // A join has no single source table, which leaves the choice to the user.
    exporter().exportQueryResults(QueryExportFormat::insertStatements, QueryExportScope::currentPage, false);
    ASSERT_NE(m_view->insertTargetSheet(), nullptr);
    auto *sheet = static_cast<QueryInsertExportTargetSheet *>(m_view->insertTargetSheet());
    EXPECT_EQ(sheet->selectedTable(), m_vm->tablesForDatabase().value(m_database.name()).first());
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("targetSubtitle"))->text(),
              QStringLiteral("Choose which table in ") + m_database.name() + QStringLiteral(" these rows should target."));
    QTest::keyClick(sheet, Qt::Key_Escape, Qt::ControlModifier);
    QTRY_VERIFY(m_view->insertTargetSheet() == nullptr);
    EXPECT_FALSE(exporter().pendingInsertExportScope().has_value());
    // The one path is that of the first export, so the cancelled one stopped before asking.
    EXPECT_EQ(m_proposed.size(), 1);
}

TEST_F(QueryResultExports, InsertFilesReplayIntoACopyOfTheTable)
{
    // The server decodes this into a text with a quote, a backslash, double quotes, a newline, a
    // carriage return and a tab. The comma in body and the non-Latin name test the separators and
    // the encoding of the file.
    ASSERT_TRUE(m_admin->exec(QStringLiteral(
        "UPDATE t SET note = 'it''s \\\\ \\\"q\\\" \\n\\r\\t end', body = 'a,b', name = '\u05e9\u05dc\u05d5\u05dd \U0001F600' WHERE id = 1")));
    // LIKE copies the definition without the rows, so whatever t2 holds later came from the
    // imported file.
    ASSERT_TRUE(m_admin->exec(QStringLiteral("CREATE TABLE t2 LIKE t")));
    runSQL(QStringLiteral("SELECT * FROM t ORDER BY id"));
    m_answer = path(QStringLiteral("round trip.sql"));
    // The rows are read from t, but the statements name t2, so the import cannot collide with the
    // keys already in t.
    exporter().exportInsertStatements(QueryExportScope::allResults, QStringLiteral("t2"), false);
    QTRY_VERIFY(!exporter().isExporting());
    ASSERT_EQ(m_view->exportFailedAlert(), nullptr) << alertMessage().toStdString();
    QFuture<void> importing = m_vm->db().importSQLFile(m_database.name(), *m_answer);
    QTRY_VERIFY_WITH_TIMEOUT(importing.isFinished(), 30000);
    // A future that failed also counts as finished. This call rethrows a stored exception, so a
    // failed import does not pass unnoticed.
    importing.waitForFinished();
    // CONCAT_WS skips NULL values, which would hide where one stood. IFNULL puts an N in its
    // place, so a NULL in the wrong column makes the two strings differ.
    const QString all = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT_WS('|', id, IFNULL(n, 'N'), name, IFNULL(note, 'N'), IFNULL(body, 'N'),"
        " IFNULL(doc, 'N'), IFNULL(d, 'N')) ORDER BY id SEPARATOR ';') FROM %1");
    EXPECT_EQ(stored(all.arg(QStringLiteral("t2"))), stored(all.arg(QStringLiteral("t"))));
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Exported results to round trip.sql"));

    // Binary values replay by their bytes, read back by key.
    ASSERT_TRUE(m_admin->exec(QStringLiteral(
        "CREATE TABLE bin (id INT PRIMARY KEY, b VARBINARY(8), f BIT(4)); INSERT INTO bin VALUES (1, 0x00FF275C0A, b'101'), (2, NULL, NULL);"
        "CREATE TABLE bin2 LIKE bin")));
    // The tables were made through the admin connection, so the view model has to reload its lists
    // to know of them.
    run(m_vm->loadDatabaseObjectLists(m_database.name()));
    runSQL(QStringLiteral("SELECT * FROM bin ORDER BY id"));
    m_answer = path(QStringLiteral("bin.sql"));
    exporter().exportInsertStatements(QueryExportScope::allResults, QStringLiteral("bin2"), false);
    QTRY_VERIFY(!exporter().isExporting());
    ASSERT_EQ(m_view->exportFailedAlert(), nullptr) << alertMessage().toStdString();
    QFuture<void> importingBytes = m_vm->db().importSQLFile(m_database.name(), *m_answer);
    QTRY_VERIFY_WITH_TIMEOUT(importingBytes.isFinished(), 30000);
    importingBytes.waitForFinished();
    // HEX and "f + 0" turn the bytes and bits into readable text: b'101' comes back as 5. The
    // expected string is written out in full, so an error that affected both tables alike would
    // still be seen.
    const QString bytes = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, IFNULL(HEX(b), 'N'), IFNULL(f + 0, 'N')) ORDER BY id) FROM %1");
    EXPECT_EQ(stored(bytes.arg(QStringLiteral("bin2"))), QStringLiteral("1|00FF275C0A|5,2|N|N"));
}

TEST_F(QueryResultExports, AFailedWriteLeavesTheDestinationAsItWas)
{
    show(numbered(20000));
    const QString existing = path(QStringLiteral("existing.csv"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old contents\n");
    }
    // A real file-size limit: the write stops halfway.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default, exceeding the file-size limit ends the process with this signal. While it is
    // ignored, the write returns an error instead, which is the case under test.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Lowers just the soft limit, so it can be raised again without privileges. The rows from
    // 10000 on hold more than 50000 digits, far beyond these 16384 bytes.
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    m_answer = existing;
    exportNow(QueryExportFormat::csv, QueryExportScope::allResults);
    // The limit applies to the whole process, so it is lifted, and the signal handler put back,
    // before the checks go on.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(contents(existing), QByteArray("old contents\n"));
    // Hidden files are listed as well, so a partly written temporary file left beside the
    // destination would be found.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("existing.csv")});
    EXPECT_FALSE(alertMessage().isEmpty());
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Export failed"));
    closeAlert();
    QTRY_VERIFY(m_view->exportFailedAlert() == nullptr);
    // Closing the alert must also clear the stored message, or the view would still count the
    // export as failed.
    EXPECT_EQ(m_view->exportErrorMessage(), std::nullopt);

    // A folder that is not there, and a directory as the path.
    for (const QString &target : {path(QStringLiteral("missing/folder/out.csv")), m_folder.path()}) {
        SCOPED_TRACE(target.toStdString());
        m_answer = target;
        exportNow(QueryExportFormat::csv, QueryExportScope::currentPage);
        QTRY_VERIFY(m_view->exportFailedAlert() != nullptr);
        closeAlert();
        QTRY_VERIFY(m_view->exportFailedAlert() == nullptr);
    }
    // The failed export must not have created the folder that its path names.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}

TEST_F(QueryResultExports, TheWindowHandlesEventsWhileAnExportRuns)
{
    show(numbered(100000));
    m_answer = path(QStringLiteral("big.csv"));
    bool ticked = false;
    // A zero timer fires once control is back in the event loop, so the flag shows that the loop
    // kept running after the export had been started.
    QTimer::singleShot(0, m_view, [&] { ticked = true; });
    exporter().exportQueryResults(QueryExportFormat::csv, QueryExportScope::allResults, true);
    // The call came back before the file was written; the events run on.
    EXPECT_TRUE(exporter().isExporting());
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Exporting results to big.csv\u2026"));
    const QStringList items = menuItems();
    // While an export runs, each menu entry apart from the separators must be disabled, so a
    // second one cannot be started from there.
    EXPECT_TRUE(std::all_of(items.cbegin(), items.cend(), [](const QString &item) {
        return item == QStringLiteral("-") || item.endsWith(QStringLiteral("(off)"));
    })) << items.join(u'|').toStdString();
    QTRY_VERIFY(ticked);
    QTRY_VERIFY_WITH_TIMEOUT(!exporter().isExporting(), 20000);
    // The header and 100000 rows are joined by 100000 newlines, with none after the last row. A
    // smaller count would mean a truncated file.
    EXPECT_EQ(contents(*m_answer).count('\n'), 100000);
    EXPECT_EQ(m_vm->statusMessage(), QStringLiteral("Exported results to big.csv"));
}

// Needs no fixture, since contentType is called with a format alone. For SQL files either of two
// MIME types is accepted.
TEST(ExportContentType, FiltersSuffixesAndMimeTypes)
{
    EXPECT_EQ(contentType(QueryExportFormat::csv).nameFilter, QStringLiteral("CSV (*.csv)"));
    EXPECT_EQ(contentType(QueryExportFormat::csv).mimeType, QStringLiteral("text/csv"));
    EXPECT_EQ(contentType(QueryExportFormat::json).mimeType, QStringLiteral("application/json"));
    EXPECT_EQ(contentType(QueryExportFormat::insertStatements).suffix, QStringLiteral("sql"));
    const QString sql = contentType(QueryExportFormat::insertStatements).mimeType;
    EXPECT_TRUE(sql == QStringLiteral("application/sql") || sql == QStringLiteral("text/plain")) << sql.toStdString();
}
