/*
 * Exercises the ways AppViewModel writes table rows (inline cell edit, row form, insert and
 * delete) on a real MariaDB server. Two connections are at work: the model writes through its own,
 * while m_admin creates the tables, changes rows behind the model's back and reads what was
 * stored. A test creates its tables, calls open() to load a page with its columns and indexes, and
 * then passes the shown row, column names and null flags back to the model. From these the model
 * finds the row on the server, by a key or else by the values shown. Tests then compare the error
 * or status text, the server's rows and often the page itself.
 */
#include "TableFixture.h"

#include "support/ServerSessions.h"
#include "support/TempDatabase.h"
#include "viewmodel/AwaitFuture.h"
#include "support/TestConnection.h"
#include "support/TaskWait.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

// The view model's log lines, with their levels, while it lives.
class AppLogCapture {
public:
    // The lines are static and outlive a capture, so those of an earlier one are cleared first.
    // Installing the filter applies it at once to categories that already exist. Two captures must
    // not overlap, as they would share and clear the same lines.
    AppLogCapture()
    {
        lines().clear();
        m_previousHandler = qInstallMessageHandler(capture);
        m_previousFilter = QLoggingCategory::installFilter(enableAll);
    }
    // Puts back the filter and the handler that were active before, in the reverse order of their
    // installation.
    ~AppLogCapture()
    {
        QLoggingCategory::installFilter(m_previousFilter);
        qInstallMessageHandler(m_previousHandler);
    }
    QStringList messages() const
    {
        const QMutexLocker lock(&mutex());
        return lines();
    }

private:
    // Needed because Qt may call the handler from whichever thread logs, while the test reads the
    // lines from its own.
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    // Static, because a Qt message handler is a plain function and gets no object to store its
    // lines in.
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static QString level(QtMsgType type)
    {
        switch (type) {
        case QtInfoMsg:
            return QStringLiteral("info: ");
        case QtWarningMsg:
            return QStringLiteral("warning: ");
        case QtCriticalMsg:
            // A critical message is written as "error: "; debug and fatal messages end up under
            // "other: ".
            return QStringLiteral("error: ");
        default:
            return QStringLiteral("other: ");
        }
    }
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Lines of other categories are dropped, not passed on to the previous handler.
        if (qstrcmp(context.category, "com.tallowmere.sqlvexel.app") != 0)
            return;
        const QMutexLocker lock(&mutex());
        lines().append(level(type) + message);
    }
    // Switches on three levels of the app's category and leaves its debug level and other
    // categories as they are.
    static void enableAll(QLoggingCategory *category)
    {
        if (qstrcmp(category->categoryName(), "com.tallowmere.sqlvexel.app") == 0) {
            category->setEnabled(QtInfoMsg, true);
            category->setEnabled(QtWarningMsg, true);
            category->setEnabled(QtCriticalMsg, true);
        }
    }

    QtMessageHandler m_previousHandler = nullptr;
    QLoggingCategory::CategoryFilter m_previousFilter = nullptr;
};

const QString noRowNow =
    QStringLiteral("Row not updated: no row on the server matches it any more. The page was reloaded.");
// The common end of two messages; the tests put "Cannot edit: " or "Cannot delete: " in front.
const QString ambiguousEnd = QStringLiteral(
    "several rows hold exactly these values and the table has no primary key or usable unique index, so this row "
    "cannot be told apart.");

}

// A connected view model over a database with: `typed` (an auto-increment key
// and a column of each type, one row holding a zero date and TIME
// '838:59:59'), `nokey` (no key, case-insensitive, 'Abc'/'abc' and two alike
// rows), `uniq` (UNIQUE(a) over NULLs and UNIQUE(b, c)), `bin` (a BINARY(16)
// key), `fkey` (a FLOAT key) and the view `vw`.
class AppViewModelRowEditing : public ViewModelFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_admin.selectDatabase(m_database.name())) << m_admin.error().toStdString();
        // The emptied sql_mode holds for m_admin's session alone; the model's connection keeps its
        // own mode. In b64 the largest 64-bit value, with all bits set, is stored.
        ASSERT_TRUE(m_admin.exec(QStringLiteral(
            "SET SESSION sql_mode = '';"
            "CREATE TABLE typed (id INT AUTO_INCREMENT PRIMARY KEY, b1 BIT(1), b8 BIT(8), b64 BIT(64), d DATE,"
            " dt DATETIME(3), tm TIME, y YEAR, `dec` DECIMAL(10,2) UNSIGNED, f FLOAT, db DOUBLE, j JSON, bl BLOB,"
            " e ENUM('binary','json','unsigned'), s SET('a','b'), req VARCHAR(20) NOT NULL, opt VARCHAR(20) NULL,"
            " txt MEDIUMTEXT NULL);"
            "INSERT INTO typed VALUES (1, 1, 5, 18446744073709551615, '0000-00-00', '2024-01-01 10:00:00.123',"
            " '838:59:59', 2024, 1.50, 1.5, 2.25, '{\"a\": 1}', 'xyz', 'json', 'a,b', 'r', NULL, NULL);"
            "CREATE TABLE nokey (v VARCHAR(20), n INT) COLLATE utf8mb4_general_ci;"
            "INSERT INTO nokey VALUES ('Abc', 1), ('abc', 1), ('same', 2), ('same', 2), ('solo', 3);"
            "CREATE TABLE uniq (a INT NULL UNIQUE, b INT NOT NULL, c INT NOT NULL, note VARCHAR(20), UNIQUE (b, c));"
            "INSERT INTO uniq VALUES (NULL, 1, 1, 'x'), (5, 2, 2, 'y');"
            "CREATE TABLE bin (k BINARY(16) PRIMARY KEY, v VARCHAR(10));"
            "INSERT INTO bin VALUES (UNHEX('000102030405060708090A0B0C0D0E0F'), 'one');"
            "CREATE TABLE fkey (f FLOAT PRIMARY KEY, v VARCHAR(10)); INSERT INTO fkey VALUES (1.1, 'a');"
            "CREATE VIEW vw AS SELECT id, req FROM typed")))
            << m_admin.error().toStdString();
        m_model = newViewModel();
        run(m_model->connect(serverConnection(m_database.name())));
        ASSERT_TRUE(m_model->isConnected());
    }

    SidebarItem table(const QString &name) const { return SidebarItem{m_database.name(), name, SidebarItem::Kind::table}; }

    // Selects the table, loads its first page in server order (or by
    // sortColumn) and its columns and indexes.
    void open(const SidebarItem &item, const std::optional<QString> &sortColumn = std::nullopt)
    {
        m_model->setActiveTab(ContentTab::query);
        run(m_model->selectSidebarItem(item));
        m_model->setActiveTab(ContentTab::content);
        // loadTableContent takes no sort column, so it has to be set before the load.
        m_model->setTableSortColumn(sortColumn);
        run(m_model->loadTableContent(item, 0, false));
        run(m_model->ensureQueryEditableStructure(item));
        ASSERT_TRUE(m_model->tableData().has_value());
    }

    QStringList shownRow(int row) const { return m_model->tableData()->rows.row(row); }
    QList<bool> shownNulls(int row) const { return m_model->tableData()->rows.nullFlags(row); }
    QStringList shownColumns() const { return m_model->tableData()->columns; }
    // Gives -1 for a name that is not on the page.
    int columnIndex(const QString &name) const { return int(shownColumns().indexOf(name)); }

    // As the grid edits: the page's own row with its null flags.
    bool editCell(int row, const QString &column, const QString &value)
    {
        // The values and flags come from the page as it is now, so open() must have loaded one
        // that has this row. Tests that need an outdated row call the model directly.
        return waitForTask(m_model->editCell(row, columnIndex(column), value, shownRow(row), shownColumns(),
                                                m_model->tableData()->rows.nullFlags(row)));
    }
    static bool done(QCoro::Task<bool> task) { return waitForTask(std::move(task)); }

    // Read on another connection than the one that wrote, so it sees what was committed on the
    // server and not what the model believes.
    QString stored(const QString &sql) { return m_admin.value(sql); }
    QString error() const { return m_model->errorMessage().value_or(QString()); }

    TempDatabase m_database;
    // Destroyed after m_model and before m_database, by the order of declaration.
    TestConnection m_admin{TestServers::plainMariaDb()};
    std::unique_ptr<AppViewModel> m_model;
};

TEST_F(AppViewModelRowEditing, CellEditRoundTripsEveryColumnType)
{
    open(table(QStringLiteral("typed")));
    // 17 UTF-16 units repeated 40,000 times: 680,000 units, or 760,000 bytes in UTF-8. That is
    // beyond the 65,535 bytes of a TEXT column, hence the MEDIUMTEXT, and it holds quotes,
    // backslashes, line breaks and four-byte characters throughout.
    const QString megabyteHalf = QString(QStringLiteral("O'Brien \\ \"x\"\n😀 ")).repeated(40000);
    struct Case {
        QString column;
        QString typed;
        QString readBack;  // a SELECT over the row with id 1
        QString stored;
        QString shown;
    };
    // What is shown may differ from what is stored: " 200 " is stored as 200, but the cell keeps
    // the blanks as typed. Adding 0 reads a BIT as a number, and 9223372036854775808 is 2^63, one
    // more than a signed 64-bit integer holds. Blank text becomes NULL in the nullable opt and
    // stays an empty string in req, which is NOT NULL.
    const QList<Case> cases{
        {"b1", "0", "SELECT b1 + 0 FROM typed", "0", "0"},
        {"b8", " 200 ", "SELECT b8 + 0 FROM typed", "200", " 200 "},
        // The number validation read: a sign is no byte of the value.
        {"b8", "+5", "SELECT b8 + 0 FROM typed", "5", "+5"},
        {"b8", "-0", "SELECT b8 + 0 FROM typed", "0", "-0"},
        {"b64", "9223372036854775808", "SELECT b64 + 0 FROM typed", "9223372036854775808", "9223372036854775808"},
        {"d", "2024-02-29", "SELECT d FROM typed", "2024-02-29", "2024-02-29"},
        {"dt", "2024-01-02 03:04:05.678", "SELECT dt FROM typed", "2024-01-02 03:04:05.678", "2024-01-02 03:04:05.678"},
        {"tm", "-01:30:00", "SELECT tm FROM typed", "-01:30:00", "-01:30:00"},
        {"y", "1999", "SELECT y FROM typed", "1999", "1999"},
        {"dec", "12.34", "SELECT `dec` FROM typed", "12.34", "12.34"},
        {"f", "2.5", "SELECT f FROM typed", "2.5", "2.5"},
        {"db", "3.125", "SELECT db FROM typed", "3.125", "3.125"},
        {"j", "[1, \"a'b\"]", "SELECT j FROM typed", "[1, \"a'b\"]", "[1, \"a'b\"]"},
        {"e", "unsigned", "SELECT e FROM typed", "unsigned", "unsigned"},
        {"s", "b", "SELECT s FROM typed", "b", "b"},
        {"req", "a'b\\c\n😀", "SELECT req FROM typed", "a'b\\c\n😀", "a'b\\c\n😀"},
        {"req", "", "SELECT req FROM typed", "", ""},
        {"opt", "x", "SELECT opt FROM typed", "x", "x"},
        {"opt", "  ", "SELECT IFNULL(opt, 'is null') FROM typed", "is null", "NULL"},
        {"txt", megabyteHalf, "SELECT txt FROM typed", megabyteHalf, megabyteHalf},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString() + " <" + c.typed.left(30).toStdString() + ">");
        // A new capture for each case, so the three lines expected below are those of one edit.
        AppLogCapture log;
        ASSERT_TRUE(editCell(0, c.column, c.typed)) << error().toStdString();
        EXPECT_EQ(stored(c.readBack), c.stored);
        EXPECT_EQ(m_model->tableData()->rows.cell(0, columnIndex(c.column)), c.shown);
        EXPECT_EQ(m_model->statusMessage(), QStringLiteral("1 row updated"));
        EXPECT_FALSE(m_model->errorMessage().has_value());
        const QString where = QStringLiteral("table=typed, row=0, column=") + c.column;
        // Compared as a whole list: a further line would fail the test, and so would one that
        // carried the typed value.
        EXPECT_EQ(log.messages(), (QStringList{
                                      "info: Saving inline cell edit [" + where + "]",
                                      "info: Executing inline cell edit update [" + where + "]",
                                      "info: Inline cell edit completed [" + where + ", affectedRows=1]",
                                  }));
    }
    // The zero date and '838:59:59' were never in the way; id 1 is the only row.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM typed")), QStringLiteral("1"));

    // The same text as shown: nothing is sent, no status.
    m_model->setStatusMessage(QStringLiteral("before"));
    EXPECT_TRUE(editCell(0, QStringLiteral("req"), shownRow(0)[columnIndex(QStringLiteral("req"))]));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("before"));
}

TEST_F(AppViewModelRowEditing, CellEditRefusalsAndTheirTexts)
{
    open(table(QStringLiteral("typed")));
    {
        // The block ends the capture early, so that the handler and filter are restored before the
        // checks that follow.
        AppLogCapture log;
        // Two digits are refused by the model's own validation, and the cell keeps showing 2024.
        EXPECT_FALSE(editCell(0, QStringLiteral("y"), QStringLiteral("24")));
        EXPECT_EQ(error(), QStringLiteral("y expects a 4-digit year."));
        EXPECT_TRUE(log.messages().contains(
            "warning: Inline cell edit rejected by validation [table=typed, column=y, error=y expects a 4-digit year.]"));
        EXPECT_EQ(m_model->tableData()->rows.cell(0, columnIndex(QStringLiteral("y"))), QStringLiteral("2024"));
    }
    // The typed word NULL means SQL NULL here, which req does not take.
    EXPECT_FALSE(editCell(0, QStringLiteral("req"), QStringLiteral("NULL")));
    EXPECT_EQ(error(), QStringLiteral("req does not allow NULL."));
    // The server's refusal reaches the user unchanged.
    EXPECT_FALSE(editCell(0, QStringLiteral("req"), QString(30, u'x')));
    EXPECT_TRUE(error().contains(QStringLiteral("Data too long for column 'req'"))) << error().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT req FROM typed")), QStringLiteral("r"));

    // Column 40 is beyond the page's columns, as when the grid is edited after the table has
    // changed.
    EXPECT_FALSE(done(m_model->editCell(0, 40, QStringLiteral("x"), shownRow(0), shownColumns(), shownNulls(0))));
    EXPECT_EQ(error(), QStringLiteral("Cannot edit: table data changed. Reload the table and try again."));

    m_model->setActiveTab(ContentTab::query);
    run(m_model->selectSidebarItem(SidebarItem{m_database.name(), QStringLiteral("vw"), SidebarItem::Kind::view}));
    // The row is written by hand, since no page of the view was loaded.
    EXPECT_FALSE(done(m_model->editCell(0, 1, QStringLiteral("x"), {"1", "r"}, {"id", "req"}, {false, false})));
    EXPECT_EQ(error(), QStringLiteral("Cannot edit: only table rows can be edited"));
}

TEST_F(AppViewModelRowEditing, MatchingWithoutChangingReportsZeroRowsUpdated)
{
    open(table(QStringLiteral("typed")));
    // "1.5" differs from the shown "1.50", so an UPDATE is sent. To the server both are the same
    // number: it finds the row but changes none, which counts as success with 0 rows.
    EXPECT_TRUE(editCell(0, QStringLiteral("dec"), QStringLiteral("1.5")));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("0 rows updated"));
    EXPECT_FALSE(m_model->errorMessage().has_value());
}

TEST_F(AppViewModelRowEditing, InsertUpdateAndDeleteRoundTrip)
{
    open(table(QStringLiteral("typed")));
    // The id is ignored because the column counts by itself, which gives 2 and not 99. "unknown"
    // is no column and is left out, and the empty opt becomes NULL.
    QHash<QString, QString> values{{"id", "99"}, {"req", "new'one"}, {"opt", ""}, {"d", "2024-02-29"}, {"unknown", "x"}};
    ASSERT_TRUE(done(m_model->insertRow(values))) << error().toStdString();
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Row inserted"));
    EXPECT_EQ(m_admin.rows(QStringLiteral("SELECT id, req, IFNULL(opt, 'null'), d FROM typed WHERE id <> 1")),
              (QList<QStringList>{{"2", "new'one", "null", "2024-02-29"}}));
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), 2);
    // With nothing left but an unknown column there is no value to insert, and the call fails.
    EXPECT_FALSE(done(m_model->insertRow({{"unknown", "x"}})));
    // Both y and b8 are invalid. b8 comes first in the table and is the one reported; 256 is one
    // more than eight bits hold.
    EXPECT_FALSE(done(m_model->insertRow({{"req", "x"}, {"y", "24"}, {"b8", "256"}})));
    EXPECT_EQ(error(), QStringLiteral("b8 expects a value between 0 and 255."));

    // The row with the zero date and '838:59:59': a change of another column saves.
    const QStringList first = shownRow(0);
    QHash<QString, QString> form =
        AppViewModel::initialRowValues(first, shownNulls(0), shownColumns(), m_model->tableStructure());
    // A form that still holds the shown values succeeds without a change.
    EXPECT_TRUE(done(m_model->updateRow(form, first, shownNulls(0), shownColumns(), 0)));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("No row changes"));
    form["opt"] = QStringLiteral("changed \\ ' ");
    form["id"] = QStringLiteral("1000");  // auto-increment: never assigned
    ASSERT_TRUE(done(m_model->updateRow(form, first, shownNulls(0), shownColumns(), 0))) << error().toStdString();
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Row updated"));
    // The zero date and the longest TIME value are as before, and the id stays 1 in spite of the
    // form's 1000.
    EXPECT_EQ(m_admin.rows(QStringLiteral("SELECT id, opt, d, tm FROM typed WHERE id = 1")),
              (QList<QStringList>{{"1", "changed \\ ' ", "0000-00-00", "838:59:59"}}));

    // Row 1 of the reloaded page is the one inserted above, with id 2.
    m_model->setSelectedRowIndex(1);
    run(m_model->deleteSelectedRow());
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Row deleted"));
    EXPECT_FALSE(m_model->selectedRowIndex().has_value());
    EXPECT_EQ(stored(QStringLiteral("SELECT GROUP_CONCAT(id) FROM typed")), QStringLiteral("1"));
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), 1);
}

TEST_F(AppViewModelRowEditing, UniqueIndexesIdentifyAndDuplicatesAreRefused)
{
    // Sorted by b, so that row 0 is known to be the one with b = 1 and NULL in a. The unique index
    // on a cannot name that row, since such an index allows several NULLs.
    open(table(QStringLiteral("uniq")), QStringLiteral("b"));
    // The row with a NULL in a: UNIQUE(b, c) names it.
    ASSERT_TRUE(editCell(0, QStringLiteral("note"), QStringLiteral("first")));
    EXPECT_EQ(stored(QStringLiteral("SELECT note FROM uniq WHERE b = 1")), QStringLiteral("first"));
    EXPECT_EQ(stored(QStringLiteral("SELECT note FROM uniq WHERE b = 2")), QStringLiteral("y"));

    // 5 is already taken in a, while 3 and 3 are free in the other index, so the error can come
    // from the first index alone.
    EXPECT_FALSE(done(m_model->insertRow({{"a", "5"}, {"b", "3"}, {"c", "3"}})));
    EXPECT_TRUE(error().contains(QStringLiteral("Duplicate entry '5' for key 'a'")))
        << error().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM uniq")), QStringLiteral("2"));
}

TEST_F(AppViewModelRowEditing, ARowGoneBehindTheViewModelsBackIsNeverReportedSaved)
{
    open(table(QStringLiteral("uniq")), QStringLiteral("b"));
    // Copied before the row is deleted, because the first refused edit reloads the page and row 1
    // is gone from it then. The form update and the delete below are given the same outdated
    // values.
    const QStringList gone = shownRow(1);
    const QList<bool> goneNulls = shownNulls(1);
    const QStringList columns = shownColumns();
    ASSERT_TRUE(m_admin.exec(QStringLiteral("DELETE FROM uniq WHERE b = 2")));

    EXPECT_FALSE(done(m_model->editCell(1, 3, QStringLiteral("z"), gone, columns, goneNulls)));
    EXPECT_EQ(error(), noRowNow);
    // One row instead of two: the refusal has reloaded the page.
    EXPECT_EQ(m_model->tableData()->rows.rowCount(), 1);

    QHash<QString, QString> form{{"note", "z"}};
    // Even with a unique index to search by, an UPDATE that finds no row must fail, not pass as an
    // unchanged row.
    EXPECT_FALSE(done(m_model->updateRow(form, gone, goneNulls, columns, 0)));
    EXPECT_EQ(error(), noRowNow);

    EXPECT_FALSE(done(m_model->deleteRow(gone, columns, 1, goneNulls)));
    EXPECT_EQ(error(), QStringLiteral("Row not deleted: no row on the server matches it any more. The page was reloaded."));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM uniq")), QStringLiteral("1"));
}

TEST_F(AppViewModelRowEditing, RowsWithoutAKeyAreEditedOnlyWhenExactlyOneMatches)
{
    open(table(QStringLiteral("nokey")));
    const QStringList columns = shownColumns();
    // Searched anew before each use, since a write can reload the page and move rows. The
    // comparison is exact, so 'Abc' and 'abc' are told apart here although the server's collation
    // treats them as equal. A missing row gives -1.
    const auto rowOf = [&](const QString &v) {
        for (int i = 0; i < m_model->tableData()->rows.rowCount(); ++i) {
            if (shownRow(i)[0] == v)
                return i;
        }
        return -1;
    };
    const QString before = stored(QStringLiteral("SELECT GROUP_CONCAT(v, n ORDER BY v, n) FROM nokey"));

    // 'Abc' and 'abc' compare equal here, but differ: neither is changed.
    // The two 'same' rows are alike: an edit is refused as well.
    for (const QString &v : {QStringLiteral("Abc"), QStringLiteral("same")}) {
        SCOPED_TRACE(v.toStdString());
        const int row = rowOf(v);
        EXPECT_FALSE(done(m_model->editCell(row, 1, QStringLiteral("9"), shownRow(row), columns, shownNulls(row))));
        EXPECT_EQ(error(), QStringLiteral("Cannot edit: ") + ambiguousEnd);
    }
    run(m_model->deleteSelectedRow(rowOf(QStringLiteral("Abc"))));
    EXPECT_EQ(error(), QStringLiteral("Cannot delete: ") + ambiguousEnd);
    EXPECT_EQ(stored(QStringLiteral("SELECT GROUP_CONCAT(v, n ORDER BY v, n) FROM nokey")), before);
    // Of rows alike in every byte, one is deleted: which one cannot matter.
    m_model->setErrorMessage(std::nullopt);
    // Unlike an edit, a delete of one of two identical rows is allowed, and it must remove one and
    // not both.
    run(m_model->deleteSelectedRow(rowOf(QStringLiteral("same"))));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Row deleted"));
    EXPECT_EQ(error(), QString());
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM nokey WHERE v = 'same'")), QStringLiteral("1"));
    // The row form refuses a table without a key outright, even for 'solo', which a cell edit
    // further down may change.
    EXPECT_FALSE(done(m_model->updateRow({{"n", "9"}}, shownRow(rowOf("solo")), shownNulls(rowOf("solo")), columns, 0)));
    EXPECT_EQ(error(), QStringLiteral("Cannot edit: table has no primary key or usable unique index"));

    // A row changed behind the view model's back no longer matches.
    const QStringList solo = shownRow(rowOf("solo"));
    const QList<bool> soloNulls = shownNulls(rowOf("solo"));
    ASSERT_TRUE(m_admin.exec(QStringLiteral("UPDATE nokey SET n = 4 WHERE v = 'solo'")));
    EXPECT_FALSE(done(m_model->editCell(rowOf("solo"), 1, QStringLiteral("5"), solo, columns, soloNulls)));
    EXPECT_EQ(error(), QStringLiteral("Cannot edit: no row on the server matches the values shown any more. The page "
                                      "was reloaded."));
    EXPECT_EQ(shownRow(rowOf("solo")), (QStringList{"solo", "4"}));

    // The one row that matches is edited, with the fallback logged.
    AppLogCapture log;
    ASSERT_TRUE(editCell(rowOf("solo"), QStringLiteral("n"), QStringLiteral("5"))) << error().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT n FROM nokey WHERE v = 'solo'")), QStringLiteral("5"));
    // Identifying a row by its values is logged once for an edit.
    EXPECT_EQ(log.messages().filter(QStringLiteral("fallback row identity")).size(), 1);
    run(m_model->deleteSelectedRow(rowOf("solo")));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Row deleted"));
    // Five rows at the start, less one 'same' and 'solo', leave three.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM nokey")), QStringLiteral("3"));
}

// Without a key, a row is found by its shown values: the text 'NULL' is
// text, SQL NULL is IS NULL, and a value that compares inexactly (a FLOAT)
// is left out and named when the others do not single the row out.
TEST_F(AppViewModelRowEditing, KeylessRowsAreFoundByWhatTheyHold)
{
    ASSERT_TRUE(m_admin.exec(QStringLiteral(
        "CREATE TABLE nulls (a INT, t VARCHAR(10) NULL, b VARBINARY(4));"
        "INSERT INTO nulls VALUES (1, 'NULL', 0x01), (1, NULL, 0x0203);"
        "CREATE TABLE floats (f FLOAT, v INT); INSERT INTO floats VALUES (1.1, 1), (2.2, 1), (3.3, 7)")));
    // Sorted by b, the row with the text 'NULL' comes first. Both rows have a = 1 and show NULL in
    // t, so just the null flag tells them apart; the binary b is not compared.
    open(table(QStringLiteral("nulls")), QStringLiteral("b"));
    ASSERT_EQ(m_model->tableData()->rows.rowCount(), 2);
    ASSERT_FALSE(m_model->tableData()->rows.isNull(0, 1));
    ASSERT_TRUE(editCell(0, QStringLiteral("a"), QStringLiteral("2"))) << error().toStdString();
    // The edit reached the row with the text. Had 'NULL' been taken for SQL NULL, the other row
    // would have been changed.
    EXPECT_EQ(stored(QStringLiteral("SELECT GROUP_CONCAT(a, '/', HEX(b) ORDER BY b) FROM nulls")),
              QStringLiteral("2/01,1/0203"));
    run(m_model->deleteSelectedRow(0));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Row deleted"));
    EXPECT_EQ(stored(QStringLiteral("SELECT GROUP_CONCAT(HEX(b)) FROM nulls")), QStringLiteral("0203"));

    open(table(QStringLiteral("floats")), QStringLiteral("f"));
    // Row 0 is 1.1 with v = 1. Without f all that is left is v = 1, which 2.2 has as well, so the
    // edit is refused. Row 2 has the only 7 and can be edited.
    EXPECT_FALSE(editCell(0, QStringLiteral("v"), QStringLiteral("5")));
    EXPECT_EQ(error(), QStringLiteral("Cannot edit: ") + ambiguousEnd
                           + QStringLiteral(" The values of f (floating-point, binary or spatial) cannot be compared "
                                            "exactly, so they do not tell rows apart."));
    ASSERT_TRUE(editCell(2, QStringLiteral("v"), QStringLiteral("8"))) << error().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT GROUP_CONCAT(v ORDER BY f) FROM floats")), QStringLiteral("1,1,8"));
}

TEST_F(AppViewModelRowEditing, QuotedTextIsStoredVerbatimWithoutBackslashEscapes)
{
    // Sent through the model's own connection, because a session mode holds only there. In this
    // mode a backslash is an ordinary character: doubling it as an escape would store two.
    const QueryResult mode = waitForTask(awaitFuture(m_model->db().executeQuery(
        QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"))));
    ASSERT_FALSE(mode.error.has_value());
    open(table(QStringLiteral("nokey")));
    int solo = -1;
    for (int i = 0; i < m_model->tableData()->rows.rowCount(); ++i) {
        if (shownRow(i)[0] == QStringLiteral("solo"))
            solo = i;
    }
    ASSERT_GE(solo, 0);
    // Contains a quote, a condition and a comment marker. It must arrive as a plain value: the one
    // row changes, and its n is still 3.
    const QString attack = QStringLiteral("a' OR 1=1 -- ");
    ASSERT_TRUE(editCell(solo, QStringLiteral("v"), attack)) << error().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM nokey WHERE v = 'a'' OR 1=1 -- '")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM nokey WHERE n = 3")), QStringLiteral("1"));
    // The fallback predicates carry the same text back.
    ASSERT_TRUE(editCell(solo, QStringLiteral("v"), QStringLiteral("back\\slash")));
    EXPECT_EQ(stored(QStringLiteral("SELECT v FROM nokey WHERE n = 3")), QStringLiteral("back\\slash"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM nokey")), QStringLiteral("5"));
}

TEST_F(AppViewModelRowEditing, FloatAndBinaryKeysNeverReportAFalseSuccess)
{
    // A FLOAT stores the single-precision number nearest to 1.1, which is not equal to the 1.1 in
    // a condition. The key therefore finds no row, and both kinds of update must say so while v
    // stays 'a'.
    open(table(QStringLiteral("fkey")));
    EXPECT_FALSE(editCell(0, QStringLiteral("v"), QStringLiteral("b")));
    EXPECT_EQ(error(), noRowNow);
    EXPECT_FALSE(done(m_model->updateRow({{"v", "b"}}, shownRow(0), shownNulls(0), shownColumns(), 0)));
    EXPECT_EQ(error(), noRowNow);
    EXPECT_EQ(stored(QStringLiteral("SELECT v FROM fkey")), QStringLiteral("a"));

    // The key's cell is a placeholder: the row is told apart by what else it shows.
    open(table(QStringLiteral("bin")));
    // The row form insists on a usable key and refuses. The cell edit below falls back on the
    // shown values, and v = 'one' is enough to find the only row.
    EXPECT_FALSE(done(m_model->updateRow({{"v", "two"}}, shownRow(0), shownNulls(0), shownColumns(), 0)));
    EXPECT_EQ(error(), QStringLiteral("Cannot edit: table has no primary key or usable unique index"));
    ASSERT_TRUE(editCell(0, QStringLiteral("v"), QStringLiteral("two"))) << error().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT v FROM bin")), QStringLiteral("two"));
}

TEST_F(AppViewModelRowEditing, AReplacedPageStillEditsTheRowThatWasShown)
{
    open(table(QStringLiteral("uniq")), QStringLiteral("b"));
    const QStringList shown = shownRow(0);  // b = 1
    const QList<bool> nulls = shownNulls(0);
    const QStringList columns = shownColumns();
    // Sorting downwards moves the row with b = 1 from position 0 to position 1, and the model's
    // page no longer matches the copies taken above.
    m_model->setTableSortAscending(false);
    run(m_model->loadTableContent(table(QStringLiteral("uniq")), 0, false));
    ASSERT_EQ(shownRow(1), shown);

    // Position 0 now shows the row with b = 2, yet the passed values are those of b = 1. The
    // values decide: the change lands on b = 1, and the page shows it at position 1.
    ASSERT_TRUE(done(m_model->editCell(0, 3, QStringLiteral("moved"), shown, columns, nulls))) << error().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT GROUP_CONCAT(note ORDER BY b) FROM uniq")), QStringLiteral("moved,y"));
    EXPECT_EQ(shownRow(1)[3], QStringLiteral("moved"));
    EXPECT_EQ(shownRow(0)[3], QStringLiteral("y"));
}

TEST_F(AppViewModelRowEditing, AnUpdateLostOnTheWayIsReportedFailedAndNeverSentAgain)
{
    open(table(QStringLiteral("uniq")), QStringLiteral("b"));
    StatementLog sent;
    sent.attach(m_model->db());
    // Another session holds the row, so the UPDATE waits on the server; then
    // its connection is killed under it.
    TestConnection holder(TestServers::plainMariaDb());
    ASSERT_TRUE(holder.selectDatabase(m_database.name()));
    // The lock from FOR UPDATE lasts as long as the transaction, that is until the ROLLBACK below.
    ASSERT_TRUE(holder.exec(QStringLiteral("BEGIN; SELECT * FROM uniq WHERE b = 2 FOR UPDATE")));
    QCoro::Task<bool> edit = m_model->editCell(1, 3, QStringLiteral("lost"), shownRow(1), shownColumns(), shownNulls(1));
    QString waiting;
    // The assignment inside the condition keeps the connection id for the KILL. The pattern starts
    // with UPDATE, so the polling SELECT does not find itself.
    QTRY_VERIFY_WITH_TIMEOUT(!(waiting = stored(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE ")
                                                 + inThisDatabase(QStringLiteral("INFO LIKE 'UPDATE %uniq%'"))))
                                  .isEmpty(),
                             20000);
    ASSERT_TRUE(m_admin.exec(QStringLiteral("KILL CONNECTION ") + waiting));
    EXPECT_FALSE(waitForTask(std::move(edit)));
    ASSERT_TRUE(holder.exec(QStringLiteral("ROLLBACK")));
    EXPECT_FALSE(error().isEmpty());
    EXPECT_NE(m_model->statusMessage(), QStringLiteral("1 row updated"));
    // After the connection is lost the client cannot know whether the UPDATE took effect, so it
    // must not be sent a second time on its own.
    EXPECT_EQ(sent.containing(QStringLiteral("UPDATE ")).size(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT note FROM uniq WHERE b = 2")), QStringLiteral("y"));
}

// Under a lenient sql_mode the server stores something else than was typed
// and says so only in warnings, counted in its reply: every row write reads
// them and says what was stored, whatever language the server writes in.
TEST_F(AppViewModelRowEditing, ValuesTheServerChangesAreReportedWithWhatItStored)
{
    // One nullable column for each kind of change, so that a row can be created with nothing but
    // its id.
    ASSERT_TRUE(m_admin.exec(QStringLiteral(
        "CREATE TABLE lenient (id INT AUTO_INCREMENT PRIMARY KEY, ti TINYINT NULL, v VARCHAR(5) NULL,"
        " ts TIMESTAMP NULL, l VARCHAR(10) CHARACTER SET latin1 NULL, e ENUM('a','b') NULL, d DECIMAL(5,2) NULL,"
        " u UUID NULL)")));
    struct Case {
        QString column;
        QString typed;
        QString stored;  // the bytes of CAST(column AS BINARY) afterwards
    };
    // What the lenient server makes of each: 127 is the largest TINYINT, VARCHAR(5) keeps five
    // characters, the time lies a day past the 32-bit TIMESTAMP range and becomes zero, latin1 has
    // no emoji and stores a question mark, an unknown ENUM value becomes the empty string, and
    // DECIMAL(5,2) ends at 999.99.
    const QList<Case> cases{
        {"ti", "300", "127"},
        {"v", "toolongvalue", "toolo"},
        {"ts", "2038-01-20 03:14:07", "0000-00-00 00:00:00"},
        {"l", "a\U0001F600", "a?"},
        {"e", "c", ""},
        {"d", "123456", "999.99"},
    };
    // Compares bytes, so that neither a collation nor a character set conversion can hide a
    // difference.
    const auto hexOf = [this](const QString &column, const QString &id) {
        return stored(QStringLiteral("SELECT HEX(CAST(") + column + QStringLiteral(" AS BINARY)) FROM lenient WHERE id = ")
                      + id);
    };
    // Settings for the model's own session, which m_admin cannot change from its connection.
    const auto session = [this](const QString &sql) {
        const QueryResult set = waitForTask(awaitFuture(m_model->db().executeQuery(sql)));
        ASSERT_FALSE(set.error.has_value()) << set.error->toStdString();
    };
    enum class Road { inlineEdit, editRow, addRow };
    // The language changes the wording of the warnings, so the notes are compared only up to the
    // point where the server's own text begins.
    for (const QString &language : {QStringLiteral("en_US"), QStringLiteral("de_DE")}) {
        session(QStringLiteral("SET lc_messages = '") + language + u'\'');
        session(QStringLiteral("SET SESSION sql_mode = ''"));
        for (const Road road : {Road::inlineEdit, Road::editRow, Road::addRow}) {
            for (const Case &c : cases) {
                SCOPED_TRACE(language.toStdString() + " road " + std::to_string(int(road)) + " " + c.column.toStdString());
                // DELETE does not set the auto-increment counter back, so the id of a row inserted
                // later is not known beforehand; the insert road reads it with MAX(id).
                ASSERT_TRUE(m_admin.exec(QStringLiteral("DELETE FROM lenient; INSERT INTO lenient (id) VALUES (1)")));
                open(table(QStringLiteral("lenient")));
                QString id = QStringLiteral("1");
                if (road == Road::inlineEdit) {
                    ASSERT_TRUE(editCell(0, c.column, c.typed)) << error().toStdString();
                    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("1 row updated"));
                } else if (road == Road::editRow) {
                    ASSERT_TRUE(done(m_model->updateRow({{c.column, c.typed}}, shownRow(0), shownNulls(0), shownColumns(), 0)))
                        << error().toStdString();
                    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Row updated"));
                } else {
                    ASSERT_TRUE(done(m_model->insertRow({{c.column, c.typed}}))) << error().toStdString();
                    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Row inserted"));
                    id = stored(QStringLiteral("SELECT MAX(id) FROM lenient"));
                }
                // For "127" the expected bytes are 313237.
                EXPECT_EQ(hexOf(c.column, id), QString::fromLatin1(c.stored.toUtf8().toHex().toUpper()));
                // What was stored, as the page now shows it too.
                EXPECT_TRUE(error().startsWith(QStringLiteral("The server stored `") + c.column + QStringLiteral("` = '")
                                               + c.stored + QStringLiteral("' (typed '") + c.typed
                                               + QStringLiteral("'), with 1 warning: ")))
                    << error().toStdString();
                // The last row of the page: the only one after an edit, the new one after an
                // insert, which leaves the row with id 1 in front of it.
                const int row = int(m_model->tableData()->rows.rowCount()) - 1;
                EXPECT_EQ(m_model->tableData()->rows.cell(row, columnIndex(c.column)), c.stored);
            }
        }
        // A UUID the server will not take leaves the row as it was: nothing
        // was updated, which is no success. Inserted, it becomes NULL.
        ASSERT_TRUE(m_admin.exec(QStringLiteral("DELETE FROM lenient; INSERT INTO lenient (id) VALUES (1)")));
        open(table(QStringLiteral("lenient")));
        const QString refused = QStringLiteral("Row not updated. The server stored `u` = NULL (typed 'not-a-uuid'), with 1 warning: ");
        EXPECT_FALSE(editCell(0, QStringLiteral("u"), QStringLiteral("not-a-uuid")));
        EXPECT_TRUE(error().startsWith(refused)) << error().toStdString();
        // The status line must not report updated rows either, not even "0 rows updated".
        EXPECT_FALSE(m_model->statusMessage().endsWith(QStringLiteral("rows updated")));
        EXPECT_FALSE(done(m_model->updateRow({{"u", "not-a-uuid"}}, shownRow(0), shownNulls(0), shownColumns(), 0)));
        EXPECT_TRUE(error().startsWith(refused)) << error().toStdString();
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM lenient WHERE u IS NULL")), QStringLiteral("1"));
        ASSERT_TRUE(done(m_model->insertRow({{"u", "not-a-uuid"}, {"v", "ok"}})));
        // An insert does store a row, so the note begins with what was stored, without the
        // sentence about the row not being updated. The v = 'ok' then tells the new row from the
        // old.
        EXPECT_TRUE(error().startsWith(refused.mid(QStringLiteral("Row not updated. ").size()))) << error().toStdString();
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM lenient WHERE u IS NULL AND v = 'ok'")), QStringLiteral("1"));
    }
    // A write the server took as typed clears the note.
    ASSERT_TRUE(editCell(0, QStringLiteral("v"), QStringLiteral("fine")));
    EXPECT_EQ(m_model->errorMessage(), std::nullopt);
}

// Without a warning the server may still store something else: a trigger
// that sets NEW values, fractional seconds cut to the column's precision.
// Each road reads the row back by key and says what was stored; values the
// server merely writes in its own form (7 for "007", 1.50 for "1.5") are
// what was typed.
TEST_F(AppViewModelRowEditing, ValuesChangedWithoutAWarningAreReportedWithWhatWasStored)
{
    ASSERT_TRUE(m_admin.exec(QStringLiteral(
        "CREATE TABLE quiet (id INT PRIMARY KEY, up VARCHAR(10) NULL, n INT NULL, d DATETIME NULL,"
        " t TIME(1) NULL, dec2 DECIMAL(5,2) NULL, ms DATETIME(3) NULL, i INT NULL);"
        "CREATE TRIGGER quiet_bu BEFORE UPDATE ON quiet FOR EACH ROW"
        " SET NEW.up = UPPER(NEW.up), NEW.n = NEW.n + 1;"
        "CREATE TRIGGER quiet_bi BEFORE INSERT ON quiet FOR EACH ROW"
        " SET NEW.up = UPPER(NEW.up), NEW.n = NEW.n + 1")))
        << m_admin.error().toStdString();
    struct Case {
        QString column;
        QString typed;
        QString stored;  // empty: stored as typed, no note
    };
    // The triggers turn abc into ABC and 5 into 6. Fractions are cut, not rounded: .7 seconds are
    // dropped and .76 becomes .7. The last three are stored as 1.50, with .000 seconds and as 7,
    // which are the same values in another form and give no note.
    const QList<Case> cases{
        {"up", "abc", "ABC"},
        {"n", "5", "6"},
        {"d", "2024-01-01 10:00:00.7", "2024-01-01 10:00:00"},
        {"t", "10:00:00.76", "10:00:00.7"},
        {"dec2", "1.5", ""},
        {"ms", "2024-01-01 10:00:00", ""},
        {"i", "007", ""},
    };
    enum class Road { inlineEdit, editRow, addRow };
    for (const Road road : {Road::inlineEdit, Road::editRow, Road::addRow}) {
        for (const Case &c : cases) {
            SCOPED_TRACE("road " + std::to_string(int(road)) + " " + c.column.toStdString());
            // The insert trigger runs here as well, but UPPER(NULL) and NULL + 1 are NULL, so the
            // row starts with NULL in its other columns.
            ASSERT_TRUE(m_admin.exec(QStringLiteral("DELETE FROM quiet; INSERT INTO quiet (id) VALUES (1)")));
            open(table(QStringLiteral("quiet")));
            bool saved = false;
            if (road == Road::inlineEdit)
                saved = editCell(0, c.column, c.typed);
            else if (road == Road::editRow)
                saved = done(m_model->updateRow({{c.column, c.typed}}, shownRow(0), shownNulls(0), shownColumns(), 0));
            else
                saved = done(m_model->insertRow({{"id", "2"}, {c.column, c.typed}}));
            ASSERT_TRUE(saved) << error().toStdString();
            const QString id = road == Road::addRow ? QStringLiteral("2") : QStringLiteral("1");
            if (c.stored.isEmpty()) {
                EXPECT_EQ(m_model->errorMessage(), std::nullopt);
            } else {
                // The whole text is compared: without a warning from the server the note ends
                // after the typed value.
                EXPECT_EQ(error(), QStringLiteral("The server stored `") + c.column + QStringLiteral("` = '") + c.stored
                                       + QStringLiteral("' (typed '") + c.typed + QStringLiteral("')."));
                EXPECT_EQ(stored(QStringLiteral("SELECT ") + c.column + QStringLiteral(" FROM quiet WHERE id = ") + id),
                          c.stored);
            }
        }
    }
}

// SQL NULL is known by its flag: a key or a value that is the text "NULL"
// is text to every row write, and a row editor starts from it as text.
TEST_F(AppViewModelRowEditing, TheTextNullIsAValueAndOnlyTheFlagMakesNull)
{
    ASSERT_TRUE(m_admin.exec(QStringLiteral(
        "CREATE TABLE textnull (k VARCHAR(10) PRIMARY KEY, v VARCHAR(10) NULL, n VARCHAR(10) NULL);"
        "INSERT INTO textnull VALUES ('NULL', 'NULL', NULL), ('a', NULL, 'NULL'), ('b', 'x', 'y')")));
    open(table(QStringLiteral("textnull")), QStringLiteral("k"));
    const auto rowOf = [this](const QString &key) {
        for (int i = 0; i < m_model->tableData()->rows.rowCount(); ++i) {
            if (shownRow(i)[0] == key)
                return i;
        }
        return -1;
    };
    const int textKey = rowOf(QStringLiteral("NULL"));
    ASSERT_GE(textKey, 0);
    // All three cells show the same word; the flags on the next line say that just the last one is
    // SQL NULL.
    ASSERT_EQ(shownRow(textKey), (QStringList{"NULL", "NULL", "NULL"}));
    ASSERT_EQ(shownNulls(textKey), (QList<bool>{false, false, true}));

    // The editor starts from the text, and typing after it keeps it.
    QHash<QString, QString> form =
        AppViewModel::initialRowValues(shownRow(textKey), shownNulls(textKey), shownColumns(), m_model->tableStructure());
    // The text is kept for editing, while SQL NULL starts as an empty field.
    EXPECT_EQ(form.value("v"), QStringLiteral("NULL"));
    EXPECT_EQ(form.value("n"), QString());
    form["v"] += u'z';
    ASSERT_TRUE(done(m_model->updateRow(form, shownRow(textKey), shownNulls(textKey), shownColumns(), 0)))
        << error().toStdString();
    // 4E554C4C7A is "NULLz". The empty field for n has gone back as NULL, shown here as a dash.
    EXPECT_EQ(stored(QStringLiteral("SELECT CONCAT_WS('/', HEX(v), IFNULL(n, '-')) FROM textnull WHERE k = 'NULL'")),
              QStringLiteral("4E554C4C7A/-"));

    // The key 'NULL' tells its row apart, inline and in a delete.
    ASSERT_TRUE(editCell(rowOf(QStringLiteral("NULL")), QStringLiteral("n"), QStringLiteral("set")))
        << error().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT n FROM textnull WHERE k = 'NULL'")), QStringLiteral("set"));
    // Changing v of row 'a' leaves its text 'NULL' in n as it was, on the page too.
    const int a = rowOf(QStringLiteral("a"));
    ASSERT_TRUE(editCell(a, QStringLiteral("v"), QStringLiteral("w"))) << error().toStdString();
    // The flag of v has to go once it holds "w". The text 'NULL' in n must not gain one through
    // the edit.
    EXPECT_EQ(shownNulls(a), (QList<bool>{false, false, false}));
    EXPECT_EQ(stored(QStringLiteral("SELECT CONCAT_WS('/', v, HEX(n)) FROM textnull WHERE k = 'a'")),
              QStringLiteral("w/4E554C4C"));
    const int gone = rowOf(QStringLiteral("NULL"));
    ASSERT_TRUE(done(m_model->deleteRow(shownRow(gone), shownColumns(), gone, shownNulls(gone)))) << error().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT GROUP_CONCAT(k ORDER BY k) FROM textnull")), QStringLiteral("a,b"));
}

// The server computes a generated column: no write names it, and each road
// says why before anything is sent.
TEST_F(AppViewModelRowEditing, GeneratedColumnsAreNeverWritten)
{
    // The three ways of declaring a generated column: computed on reading (VIRTUAL) and stored
    // with the row (PERSISTENT and STORED).
    ASSERT_TRUE(m_admin.exec(QStringLiteral(
        "CREATE TABLE gen (id INT PRIMARY KEY, a INT, v INT AS (a * 2) VIRTUAL, p INT AS (a + 1) PERSISTENT,"
        " s VARCHAR(10) AS (CONCAT('s', a)) STORED); INSERT INTO gen (id, a) VALUES (1, 5)")));
    const QString row = QStringLiteral("SELECT CONCAT_WS('/', a, v, p, s) FROM gen");
    open(table(QStringLiteral("gen")));
    // Attached after open(), so it holds what the model sends from here on.
    StatementLog sent;
    sent.attach(m_model->db());
    const QString refusal =
        QStringLiteral("Cannot edit: the server computes the values of a generated column from its expression.");
    for (const QString &column : {QStringLiteral("v"), QStringLiteral("p"), QStringLiteral("s")}) {
        SCOPED_TRACE(column.toStdString());
        // Cleared before each attempt; otherwise the same text left by the previous one would
        // satisfy the check.
        m_model->setErrorMessage(std::nullopt);
        EXPECT_FALSE(editCell(0, column, QStringLiteral("7")));
        EXPECT_EQ(error(), refusal);
        m_model->setErrorMessage(std::nullopt);
        EXPECT_FALSE(done(m_model->updateRow({{column, "7"}}, shownRow(0), shownNulls(0), shownColumns(), 0)));
        EXPECT_EQ(error(), refusal);
        m_model->setErrorMessage(std::nullopt);
        // The insert also names the ordinary columns id and a. It is refused as a whole, not sent
        // without the generated column.
        EXPECT_FALSE(done(m_model->insertRow({{"id", "2"}, {"a", "1"}, {column, "7"}})));
        EXPECT_EQ(error(), refusal);
    }
    EXPECT_TRUE(sent.containing(QStringLiteral("UPDATE")).isEmpty());
    EXPECT_TRUE(sent.containing(QStringLiteral("INSERT")).isEmpty());
    // For a = 5 the server computes 5 * 2 = 10, 5 + 1 = 6 and 's5'.
    EXPECT_EQ(stored(row), QStringLiteral("5/10/6/s5"));
    // The row's other columns still save, and the server computes the rest.
    ASSERT_TRUE(editCell(0, QStringLiteral("a"), QStringLiteral("3"))) << error().toStdString();
    // Changing a to 3 makes the server compute the others again: 6, 4 and 's3'.
    EXPECT_EQ(stored(row), QStringLiteral("3/6/4/s3"));
}
