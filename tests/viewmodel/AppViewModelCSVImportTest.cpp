/*
 * Runs CSV imports through a view model against a real server and compares three things: the
 * result or error handed back, the statements sent and the rows stored. SetUp() connects to a
 * fresh database, fixes the batch form and attaches the statement log. A test then creates its
 * table through m_database, calls select() so the view model knows the columns, and calls
 * import(), which runs to the end. select() has to follow the CREATE TABLE, and it empties the
 * log, so that inserts() afterwards shows just what the import sent.
 */
#include "Outcome.h"
#include "TableFixture.h"

#include "model/AppError.h"
#include "service/SQLQuoting.h"
#include "support/QtPrinters.h"
#include "support/ServerSessions.h"
#include "viewmodel/CSVColumnMapping.h"
#include "viewmodel/ErrorDescription.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

CSVImportDocument csv(const QString &text)
{
    return CSVImportDocument::fromBytes(text.toUtf8());
}

// "id,name" and rows 1..count named "n1", "n2", …
QString numberedRows(int count, int from = 1)
{
    QString text = QStringLiteral("id,name\n");
    // The last id is from + count - 1: numberedRows(300, 451) gives 451 to 750, which lets a
    // second import follow a first without key collisions. One arg() call fills both places in the
    // line, since it replaces every %1.
    for (int i = from; i < from + count; ++i)
        text += QStringLiteral("%1,n%1\n").arg(i);
    return text;
}

// The batch size of 200 matches what the tests see with plain CSVImportOptions, where 450 rows go
// as 200, 200 and 50.
CSVImportOptions withHandling(CSVImportDuplicateHandling handling, int batchSize = 200)
{
    CSVImportOptions options;
    options.duplicateHandling = handling;
    options.batchSize = batchSize;
    return options;
}

// How batches go to the server: as bulk writes where it runs them
// (MariaDB), as statement text where it does not (MySQL).
enum class BatchForm { bulk, text };

// A connected view model on a fresh database; each test makes its tables.
// Every test runs with both forms of batch.
class AppViewModelCSVImport : public ViewModelFixture, public ::testing::WithParamInterface<BatchForm> {
protected:
    void SetUp() override
    {
        m_model = newViewModel();
        run(m_model->connect(serverConnection(m_database.name())));
        ASSERT_TRUE(m_model->isConnected());
        // The setting is read back on the next line: on a server that cannot run bulk writes, the
        // Bulk run stops here instead of quietly testing text batches a second time.
        m_model->db().setBulkWritesEnabled(GetParam() == BatchForm::bulk);
        ASSERT_EQ(m_model->db().offersBulkWrites(), GetParam() == BatchForm::bulk);
        m_log.attach(m_model->db());
        // The progress is an optional that is empty when no import runs, so a change to empty adds
        // no entry. The list grows over all imports of one test; select() does not clear it.
        QObject::connect(m_model.get(), &AppViewModel::csvImportProgressChanged, m_model.get(), [this] {
            if (m_model->csvImportProgress())
                m_progress.append(m_model->csvImportProgress()->detail);
        });
    }

    void TearDown() override
    {
        // A test that stops at a failed ASSERT may leave a statement held back in the log; it is
        // let go here so that nothing stays waiting while the fixture is taken down.
        if (m_log.isHolding())
            m_log.release();
    }

    // Makes the table current with its columns loaded, as the sheet finds it.
    void select(const QString &name, SidebarItem::Kind kind = SidebarItem::Kind::table)
    {
        const SidebarItem item{m_database.name(), name, kind};
        m_model->setSelectedItem(item);
        run(m_model->loadTableStructure(item));
        // A failed ASSERT in a helper leaves the helper, not the test, so the test's own checks
        // still run after it.
        ASSERT_FALSE(m_model->tableStructure().isEmpty()) << name.toStdString();
        // Drops the statements that loaded the columns from the log.
        m_log.clear();
    }

    // Returns a failure as part of the Attempt instead of letting it escape, so one test can look
    // at the error and then go on to import again.
    Attempt<CSVImportResult> import(const CSVImportDocument &document, const QMap<int, QString> &mapping,
                                    const CSVImportOptions &options = CSVImportOptions())
    {
        return runToEnd(m_model->importCSV(document, mapping, options));
    }

    // Matches the plain words INSERT INTO, so an INSERT IGNORE INTO would not be found: usable for
    // abort and replace, not for counting the batches of a skip import.
    QStringList inserts() const { return m_log.containing(QStringLiteral("INSERT INTO")); }
    // Session settings go through the view model's own service, which keeps one connection.
    void setSession(const QString &sql)
    {
        const DatabaseService::RowHandler ignore = [](const ResultRow &) {};
        // Waits for the end, so the setting is in force before the import's first statement goes
        // out.
        m_model->db().runSimpleQuery(sql, std::nullopt, ignore).waitForFinished();
    }

    // Holds after success, after a failed batch and after a refused check alike: an import that
    // ends in whatever way must leave neither the flag nor the progress behind.
    static void expectIdle(const AppViewModel &model)
    {
        EXPECT_FALSE(model.isImportingCSV());
        EXPECT_FALSE(model.csvImportProgress().has_value());
    }

    // Declared first and therefore destroyed last: the view model that is connected to this
    // database is gone before it.
    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_model;
    StatementLog m_log;
    QStringList m_progress;
};

}

// With the empty prefix the test names carry just the suffix made below, as in
// ChecksComeInOrderAndSendNothing/Bulk.
INSTANTIATE_TEST_SUITE_P(, AppViewModelCSVImport, ::testing::Values(BatchForm::bulk, BatchForm::text),
                         [](const ::testing::TestParamInfo<BatchForm> &info) {
                             return info.param == BatchForm::bulk ? "Bulk" : "Text";
                         });

// Cases with more than one fault pin the order of the checks. With nothing selected the mapping is
// empty as well, and 110 for the selection wins over 111 for the mapping.
TEST_P(AppViewModelCSVImport, ChecksComeInOrderAndSendNothing)
{
    m_database.exec(QStringLiteral("CREATE TABLE t (id INT, name TEXT); CREATE VIEW v AS SELECT id FROM t"));
    const CSVImportDocument rows = csv(numberedRows(2));
    // Below the header come an empty line and one holding a single space; neither counts as a row,
    // so this document has none to import.
    const CSVImportDocument headerOnly = csv(QStringLiteral("id,name\n\n \n"));
    // An empty or blank target means that the CSV column is skipped, so a mapping of "" and " \t"
    // maps nothing. In the case with two shared targets the message names `id`, although `name` is
    // repeated at lower column numbers. Column names are compared with their case, hence "ID" does
    // not find `id`.
    const struct {
        const char *label;
        std::optional<QString> selected;
        SidebarItem::Kind kind;
        const CSVImportDocument *document;
        QMap<int, QString> mapping;
        int code;
        QString message;
    } cases[] = {
        {"nothing selected", std::nullopt, SidebarItem::Kind::table, &rows, {}, 110,
         "Select a table before importing CSV data."},
        {"a view", "v", SidebarItem::Kind::view, &rows, {{0, "id"}}, 110, "Select a table before importing CSV data."},
        {"only skips", "t", SidebarItem::Kind::table, &rows, {{0, ""}, {1, " \t"}}, 111,
         "Map at least one CSV column to a table column."},
        {"two shared targets", "t", SidebarItem::Kind::table, &rows, {{0, "name"}, {1, "name"}, {2, "id"}, {3, "id"}}, 112,
         "The target column `id` is mapped more than once."},
        {"only a header", "t", SidebarItem::Kind::table, &headerOnly, {{0, "id"}}, 113, "There are no CSV rows to import."},
        {"case differs", "t", SidebarItem::Kind::table, &rows, {{0, "ID"}, {1, "Name"}}, 114,
         "None of the mapped target columns exist on the selected table."},
    };
    for (const auto &c : cases) {
        if (c.selected) {
            select(*c.selected, c.kind);
        } else {
            m_model->setSelectedItem(std::nullopt);
        }
        m_log.clear();
        // A marker text: a refused check must leave the status message as it was, unlike a batch
        // that fails later, which sets "CSV import failed".
        m_model->setStatusMessage(QStringLiteral("before"));
        const Attempt<CSVImportResult> outcome = import(*c.document, c.mapping);
        const std::optional<AppError> error = errorAs<AppError>(outcome);
        ASSERT_TRUE(error.has_value()) << c.label;
        EXPECT_EQ(error->code, c.code) << c.label;
        EXPECT_EQ(error->message, c.message) << c.label;
        EXPECT_TRUE(m_log.statements().isEmpty()) << c.label;
        EXPECT_EQ(m_model->statusMessage(), QStringLiteral("before")) << c.label;
        expectIdle(*m_model);
    }
    // Columns not loaded yet: nothing to map onto.
    m_model->setTableStructure({});
    // Table t is still selected from the last case and the mapping is valid, so the emptied
    // structure is the one thing left to fail on.
    const std::optional<AppError> unloaded = errorAs<AppError>(import(rows, {{0, "id"}}));
    ASSERT_TRUE(unloaded.has_value());
    EXPECT_EQ(unloaded->code, 114);
}

TEST_P(AppViewModelCSVImport, BatchesGoInFileOrderAndReportProgress)
{
    // Without a key of its own, InnoDB keeps the rows in the order they came.
    m_database.exec(QStringLiteral("CREATE TABLE t (id INT, name TEXT) ENGINE=InnoDB"));
    select(QStringLiteral("t"));
    // The mapping is written with column 1 first, but QMap iterates by key, so `id` from column 0
    // comes before `name` in the statement.
    const Attempt<CSVImportResult> outcome = import(csv(numberedRows(450)), {{1, "name"}, {0, "id"}});
    ASSERT_TRUE(outcome.value.has_value()) << describeError(outcome.error).toStdString();
    EXPECT_EQ(outcome.value->totalRows, 450);
    EXPECT_EQ(outcome.value->insertedRows, 450);
    // 450 rows at 200 a batch make 200 + 200 + 50, one statement for each batch in both forms.
    EXPECT_EQ(inserts().size(), 3);
    // Columns in source order, whatever the mapping's order.
    EXPECT_TRUE(inserts().value(0).contains(GetParam() == BatchForm::bulk
                                                ? QStringLiteral("(`id`, `name`) VALUES (?, ?)")
                                                : QStringLiteral("(`id`, `name`) VALUES ('1', 'n1'), ('2', 'n2')")))
        << inserts().value(0).left(200).toStdString();
    // One entry before the first batch and one after each of the three; the number is the running
    // total of rows, not the size of the batch, so the last one equals the row count.
    EXPECT_EQ(m_progress, (QStringList{"Preparing CSV import\u2026", "Imported 200 of 450 rows",
                                       "Imported 400 of 450 rows", "Imported 450 of 450 rows"}));
    // File order is the table's insertion order.
    QStringList ids;
    // Read without ORDER BY on purpose: sorting would hide batches or rows that went in out of
    // order.
    for (const QStringList &row : m_database.rows(QStringLiteral("SELECT id, name FROM t")))
        ids.append(row.join(u'/'));
    QStringList expected;
    for (int i = 1; i <= 450; ++i)
        expected.append(QStringLiteral("%1/n%1").arg(i));
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("CSV import finished: 450 inserted"));
    ASSERT_TRUE(m_model->csvImportResult().has_value());
    EXPECT_EQ(m_model->csvImportResult()->insertedRows, 450);
    // The page shown was reloaded.
    ASSERT_TRUE(m_model->tableData().has_value());
    EXPECT_FALSE(m_model->tableData()->rows.isEmpty());
    expectIdle(*m_model);
}

// A loaded file keeps only its first rows: the import reads the file again
// as its batches go, and refuses a file that changed since, sending nothing.
TEST_P(AppViewModelCSVImport, ReadsTheLoadedFileAgainAndRefusesItOnceChanged)
{
    m_database.exec(QStringLiteral("CREATE TABLE t (id INT, name TEXT) ENGINE=InnoDB"));
    select(QStringLiteral("t"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    const auto write = [&path](const QString &text) {
        QFile file(path);
        // This ASSERT only leaves the lambda. The QFile is closed when the lambda returns, so the
        // text is on disk before load() reads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    };
    write(numberedRows(450));
    const std::optional<CSVImportDocument> document = CSVImportDocument::load(path);
    ASSERT_TRUE(document.has_value());
    // Shows that the document holds fewer rows than the file. The 450 inserted rows below can then
    // only come from a second read of the file.
    EXPECT_LT(document->rawRows().size(), 450);
    const CSVImportOptions options = withHandling(CSVImportDuplicateHandling::abort);
    const Attempt<CSVImportResult> outcome = import(*document, {{0, "id"}, {1, "name"}}, options);
    ASSERT_TRUE(outcome.value.has_value()) << describeError(outcome.error).toStdString();
    EXPECT_EQ(outcome.value->insertedRows, 450);
    EXPECT_EQ(inserts().size(), 3);
    EXPECT_EQ(m_progress.last(), "Imported 450 of 450 rows");
    QStringList rows;
    for (int i = 1; i <= 450; ++i)
        rows.append(QStringLiteral("%1/n%1").arg(i));
    const auto tableRows = [this] {
        QStringList found;
        for (const QStringList &row : m_database.rows(QStringLiteral("SELECT id, name FROM t")))
            found.append(row.join(u'/'));
        return found;
    };
    EXPECT_EQ(tableRows(), rows);

    // The file now has one more row, while `document` still describes the one with 450.
    write(numberedRows(451));
    // Emptied so that the check for no INSERT covers the refused import alone and not the three
    // batches of the first.
    m_log.clear();
    const std::optional<AppError> error = errorAs<AppError>(import(*document, {{0, "id"}, {1, "name"}}, options));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, 117);
    EXPECT_EQ(error->message,
              "Could not read rows.csv: it changed after it was opened. Choose it again. Nothing was imported.");
    EXPECT_TRUE(inserts().isEmpty());
    // The table still holds exactly the 450 rows of the first import.
    EXPECT_EQ(tableRows(), rows);
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("CSV import failed"));
    expectIdle(*m_model);
}

TEST_P(AppViewModelCSVImport, NumbersTheServerGivesFollowOnFromBatchToBatch)
{
    // The server numbers what the file leaves out with no gap between
    // batches; a file that brings its own numbers goes in the chosen form.
    m_database.exec(QStringLiteral("CREATE TABLE t (seq INT AUTO_INCREMENT PRIMARY KEY, id INT, name TEXT)"));
    select(QStringLiteral("t"));
    // `seq` is not mapped, so the server has to number the rows itself.
    Attempt<CSVImportResult> outcome = import(csv(numberedRows(450)), {{0, "id"}, {1, "name"}});
    ASSERT_TRUE(outcome.value.has_value()) << describeError(outcome.error).toStdString();
    // The ids run from 1 to 450 in file order, so seq = id on all 450 rows proves that no number
    // was left out at the borders after rows 200 and 400.
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM t WHERE seq = id")), QStringLiteral("450"));
    // Zero in the Bulk run as well: when the server gives the numbers, the batches go as statement
    // text whatever form was chosen.
    EXPECT_EQ(inserts().filter(QStringLiteral("VALUES (?, ?)")).size(), 0);

    m_log.clear();
    // Here the file supplies `seq` with 451 to 750, so the chosen form applies again. 300 rows
    // make two batches, 200 and 100: two statements with placeholders in the Bulk run, none in the
    // Text run.
    outcome = import(csv(numberedRows(300, 451)), {{0, "seq"}, {1, "name"}});
    ASSERT_TRUE(outcome.value.has_value()) << describeError(outcome.error).toStdString();
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT MAX(seq) FROM t")), QStringLiteral("750"));
    EXPECT_EQ(inserts().filter(QStringLiteral("VALUES (?, ?)")).size(), GetParam() == BatchForm::bulk ? 2 : 0);
}

TEST_P(AppViewModelCSVImport, BatchSizeBelowOneSendsOneRowAStatement)
{
    m_database.exec(QStringLiteral("CREATE TABLE t (id INT, name TEXT)"));
    select(QStringLiteral("t"));
    // A batch size of 0 is taken as 1, so five rows need five statements. Column 1 is left out of
    // the mapping and simply not imported.
    const Attempt<CSVImportResult> outcome =
        import(csv(numberedRows(5)), {{0, "id"}}, withHandling(CSVImportDuplicateHandling::abort, 0));
    ASSERT_TRUE(outcome.value.has_value()) << describeError(outcome.error).toStdString();
    EXPECT_EQ(inserts().size(), 5);
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("CSV import finished: 5 inserted"));
}

TEST_P(AppViewModelCSVImport, ValuesArriveAsTheFileHoldsThemInEverySQLMode)
{
    // Both text columns receive the same field. An empty one becomes NULL where the column allows
    // it and an empty string where it does not, so one import shows both rules.
    m_database.exec(QStringLiteral("CREATE TABLE t (k INT PRIMARY KEY, nullable_text TEXT NULL, required_text TEXT NOT NULL)"));
    struct Value {
        QString text;
        bool trim;
        std::optional<QString> nullableStored;  // none: SQL NULL
        QString requiredStored;
    };
    // The list mixes quotes, backslashes, a NUL byte, the word NULL as plain text, and blanks with
    // and without trimming. Three blanks stay as they are untrimmed; trimmed they are empty and
    // follow the rule for empty fields. Trimming also takes the Unicode spaces U+00A0 and U+2003.
    const QList<Value> values{
        {QStringLiteral("\\'"), false, QStringLiteral("\\'"), QStringLiteral("\\'")},
        {QStringLiteral("q', (select 1)) -- "), false, QStringLiteral("q', (select 1)) -- "), QStringLiteral("q', (select 1)) -- ")},
        {QStringLiteral("NULL"), false, QStringLiteral("NULL"), QStringLiteral("NULL")},
        {QStringLiteral("a\\\\b\\n\"c"), false, QStringLiteral("a\\\\b\\n\"c"), QStringLiteral("a\\\\b\\n\"c")},
        {QStringLiteral("nul\u0000byte"), false, QStringLiteral("nul\u0000byte"), QStringLiteral("nul\u0000byte")},
        {QString(), false, std::nullopt, QString()},
        {QStringLiteral("   "), false, QStringLiteral("   "), QStringLiteral("   ")},
        {QStringLiteral("   "), true, std::nullopt, QString()},
        {QStringLiteral(" \u00a0x\u2003 "), true, QStringLiteral("x"), QStringLiteral("x")},
        {QStringLiteral("😀 Grüße"), false, QStringLiteral("😀 Grüße"), QStringLiteral("😀 Grüße")},
        // U+FEFF is no whitespace: trimming keeps it.
        {QStringLiteral("\uFEFFlead"), true, QStringLiteral("\uFEFFlead"), QStringLiteral("\uFEFFlead")},
        {QStringLiteral(" \uFEFF x "), true, QStringLiteral("\uFEFF x"), QStringLiteral("\uFEFF x")},
    };
    // Under NO_BACKSLASH_ESCAPES a backslash is an ordinary character, so a quote escaped as \'
    // would end the string early. The empty first entry leaves the session's mode alone; it has to
    // run first because the second setting stays on the connection.
    const QStringList modes{QString(), QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")};
    for (const QString &mode : modes) {
        // The second mode uses the same keys again, starting from 0, so the rows of the first must
        // go.
        m_database.exec(QStringLiteral("DELETE FROM t"));
        if (!mode.isEmpty())
            setSession(mode);
        select(QStringLiteral("t"));
        for (int i = 0; i < values.size(); ++i) {
            // One row per import: the document is made with the CSV quoting.
            QString field = values[i].text;
            // Inside a quoted CSV field a quote is written twice: "c becomes ""c.
            field.replace(u'"', QStringLiteral("\"\""));
            // The field is filled in last, so a percent sign in it could not be mistaken for a
            // place marker; both %2 receive it.
            const QString line = QStringLiteral("%1,\"%2\",\"%2\"\n").arg(i).arg(field);
            CSVImportOptions options;
            options.firstRowIsHeader = false;
            // Trimming applies to a whole import, which is a further reason to send the values one
            // by one.
            options.trimWhitespace = values[i].trim;
            const Attempt<CSVImportResult> outcome =
                import(csv(line), {{0, "k"}, {1, "nullable_text"}, {2, "required_text"}}, options);
            ASSERT_TRUE(outcome.value.has_value()) << i << ": " << describeError(outcome.error).toStdString();
        }
        for (int i = 0; i < values.size(); ++i) {
            const QList<QStringList> stored = m_database.rows(
                QStringLiteral("SELECT nullable_text IS NULL, HEX(nullable_text), HEX(required_text) FROM t WHERE k = %1").arg(i));
            ASSERT_EQ(stored.size(), 1) << i;
            // Compared as hex of the UTF-8 bytes, so a NUL byte, a blank or a combining form
            // cannot get lost on the way back. HEX() writes capitals, hence toUpper().
            const auto hex = [](const QString &text) { return QString::fromLatin1(text.toUtf8().toHex().toUpper()); };
            EXPECT_EQ(stored[0][0], values[i].nullableStored ? QStringLiteral("0") : QStringLiteral("1")) << mode.toStdString() << i;
            if (values[i].nullableStored) {
                EXPECT_EQ(stored[0][1], hex(*values[i].nullableStored)) << mode.toStdString() << i;
            }
            EXPECT_EQ(stored[0][2], hex(values[i].requiredStored)) << mode.toStdString() << i;
        }
    }
}

// The counts hold in any message language of the session (here German),
// and a skipped row is left untouched: no UPDATE trigger fires for it.
TEST_P(AppViewModelCSVImport, SkipAndReplaceCountWhatTheServerDid)
{
    // The tables are built to give away a delete and insert in place of an update. Such a delete
    // would take both child rows of p 1 along through the cascade, and would lose `note`, which no
    // import maps. The trigger writes to `audit` on every UPDATE of p.
    const QString tables = QStringLiteral(
        "CREATE TABLE p (id INT PRIMARY KEY, email VARCHAR(40) UNIQUE, name TEXT, note TEXT);"
        "CREATE TABLE child (id INT PRIMARY KEY, p INT, FOREIGN KEY (p) REFERENCES p (id) ON DELETE CASCADE);"
        "CREATE TABLE audit (id INT);"
        "CREATE TRIGGER p_touched BEFORE UPDATE ON p FOR EACH ROW INSERT INTO audit VALUES (OLD.id);"
        "INSERT INTO p VALUES (1, 'a@x', 'A', 'kept'), (2, 'b@x', 'B', 'kept');"
        "INSERT INTO child VALUES (10, 1), (20, 1)");
    setSession(QStringLiteral("SET lc_messages = 'de_DE'"));
    struct Case {
        const char *label;
        CSVImportDuplicateHandling handling;
        int batchSize;
        QString rows;  // id,email,name lines
        qint64 inserted, skipped, replaced;
        QString stored;  // id:email:name:note of every row of p
    };
    // In the first case rows 1 and 2 hit existing keys and 3 is new: 1 inserted, 2 skipped. With
    // replace, row 2 brings the values already stored and still counts as replaced, giving 1
    // inserted and 2 replaced. In "9,b@x,B9" the email finds row 2, whose id then changes to 9; no
    // child row points to 2, so the foreign key allows that.
    const QList<Case> cases{
        {"skip new and duplicate keys", CSVImportDuplicateHandling::skip, 200,
         "1,z@x,Z\n3,c@x,C\n2,b@x,B\n", 1, 2, 0, "1:a@x:A:kept 2:b@x:B:kept 3:c@x:C:NULL"},
        {"skip a duplicate unique column", CSVImportDuplicateHandling::skip, 200, "4,a@x,D\n5,e@x,E\n", 1, 1, 0,
         "1:a@x:A:kept 2:b@x:B:kept 5:e@x:E:NULL"},
        {"skip one row at a time", CSVImportDuplicateHandling::skip, 1, "1,z@x,Z\n3,c@x,C\n", 1, 1, 0,
         "1:a@x:A:kept 2:b@x:B:kept 3:c@x:C:NULL"},
        {"replace changes rows in place", CSVImportDuplicateHandling::replace, 200,
         "1,a@x,A2\n3,c@x,C\n2,b@x,B\n", 1, 0, 2, "1:a@x:A2:kept 2:b@x:B:kept 3:c@x:C:NULL"},
        {"replace by the unique column", CSVImportDuplicateHandling::replace, 200, "9,b@x,B9\n", 0, 0, 1,
         "1:a@x:A:kept 9:b@x:B9:kept"},
        {"replace one row at a time", CSVImportDuplicateHandling::replace, 1, "1,a@x,A2\n3,c@x,C\n2,b@x,B\n", 1, 0, 2,
         "1:a@x:A2:kept 2:b@x:B:kept 3:c@x:C:NULL"},
        {"abort inserts", CSVImportDuplicateHandling::abort, 200, "3,c@x,C\n4,d@x,D\n", 2, 0, 0,
         "1:a@x:A:kept 2:b@x:B:kept 3:c@x:C:NULL 4:d@x:D:NULL"},
    };
    for (const Case &c : cases) {
        // Every case starts from the same rows. `child` is dropped before `p`, because a table
        // that a foreign key refers to cannot be dropped first.
        m_database.exec(QStringLiteral("DROP TABLE IF EXISTS child, p, audit;") + tables);
        select(QStringLiteral("p"));
        CSVImportOptions options = withHandling(c.handling, c.batchSize);
        // The rows of the cases have no header line; with the default, the first of them would be
        // taken for one.
        options.firstRowIsHeader = false;
        const Attempt<CSVImportResult> outcome = import(csv(c.rows), {{0, "id"}, {1, "email"}, {2, "name"}}, options);
        ASSERT_TRUE(outcome.value.has_value()) << c.label << ": " << describeError(outcome.error).toStdString();
        EXPECT_EQ(outcome.value->insertedRows, c.inserted) << c.label;
        EXPECT_EQ(outcome.value->skippedRows, c.skipped) << c.label;
        EXPECT_EQ(outcome.value->replacedRows, c.replaced) << c.label;
        EXPECT_EQ(outcome.value->warningCount, 0) << c.label;
        QStringList stored;
        for (const QStringList &row : m_database.rows(QStringLiteral("SELECT id, email, name, note FROM p ORDER BY id")))
            stored.append(row.join(u':'));
        EXPECT_EQ(stored.join(u' '), c.stored) << c.label;
        // Nothing was deleted, so no child row went with it.
        EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM child")), QStringLiteral("2")) << c.label;
        // Replacing updates rows, so the trigger rightly fires there; for skip and abort a single
        // entry would mean that an existing row was touched.
        if (c.handling != CSVImportDuplicateHandling::replace) {
            EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM audit")), QStringLiteral("0")) << c.label;
        }
    }
}

// A BIT value goes as the number it reads as, a value that is none is
// refused before anything is sent.
TEST_P(AppViewModelCSVImport, BitValuesGoAsTheirNumbers)
{
    m_database.exec(QStringLiteral("CREATE TABLE b (id INT PRIMARY KEY, f BIT(16) NULL, one BIT(1) NOT NULL)"));
    select(QStringLiteral("b"));
    // Sent as text, '20' would be taken as the two bytes 0x32 0x30 and stored as 12848; as a
    // number it is 20. A sign is accepted, so +7 gives 7 and -0 gives 0, and the empty field in
    // row 5 becomes NULL because `f` allows it.
    const Attempt<CSVImportResult> outcome =
        import(csv(QStringLiteral("id,f,one\n1,5,1\n2,20,0\n3,+7,1\n4,-0,0\n5,,1\n")),
               {{0, "id"}, {1, "f"}, {2, "one"}});
    ASSERT_TRUE(outcome.value.has_value()) << describeError(outcome.error).toStdString();
    EXPECT_EQ(outcome.value->insertedRows, 5);
    EXPECT_EQ(outcome.value->warningCount, 0);
    // Adding 0 makes the server return a BIT column as a decimal number instead of raw bytes.
    EXPECT_EQ(m_database.rows(QStringLiteral("SELECT id, f + 0, one + 0 FROM b ORDER BY id")),
              (QList<QStringList>{{"1", "5", "1"}, {"2", "20", "0"}, {"3", "7", "1"}, {"4", "0", "0"},
                                  {"5", "NULL", "1"}}));

    m_database.exec(QStringLiteral("DELETE FROM b"));
    m_log.clear();
    // Row 1 is valid and would fit, but it is not sent either once row 2 is found bad. The message
    // counts data rows, so its "Row 2" is the third line of the file.
    const Attempt<CSVImportResult> refused =
        import(csv(QStringLiteral("id,f,one\n1,5,1\n2,x,1\n")), {{0, "id"}, {1, "f"}, {2, "one"}});
    const std::optional<AppError> error = errorAs<AppError>(refused);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, QStringLiteral("Row 2: `f` expects a bit value, not 'x'. Nothing was imported."));
    EXPECT_TRUE(inserts().isEmpty());
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM b")), QStringLiteral("0"));
    expectIdle(*m_model);
}

TEST_P(AppViewModelCSVImport, ReplaceThatWouldCollideWithAThirdRowFailsTheBatch)
{
    m_database.exec(QStringLiteral("CREATE TABLE p (id INT PRIMARY KEY, email VARCHAR(40) UNIQUE);"
                                   "INSERT INTO p VALUES (1, 'a@x'), (2, 'b@x')"));
    select(QStringLiteral("p"));
    // The key 1 matches the first row, and the update would give it the email that row 2 already
    // has. The unique index refuses this, so a replace can still fail with a duplicate entry.
    const Attempt<CSVImportResult> outcome = import(csv(QStringLiteral("id,email\n1,b@x\n")), {{0, "id"}, {1, "email"}},
                                                    withHandling(CSVImportDuplicateHandling::replace));
    const std::optional<AppError> error = errorAs<AppError>(outcome);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, 115);
    EXPECT_TRUE(error->message.startsWith(QStringLiteral("Import failed near rows 1-1: MySQL error: Duplicate entry 'b@x'")))
        << error->message.toStdString();
    // Both rows keep their emails: neither was changed, and row 2 was not deleted to make room.
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT GROUP_CONCAT(email ORDER BY id) FROM p")), QStringLiteral("a@x,b@x"));
}

TEST_P(AppViewModelCSVImport, BadValuesFailTheBatchOrAreReportedWhenSkipping)
{
    m_database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, n INT NOT NULL, d DATE, b BIT(1), s VARCHAR(10) CHARACTER SET utf8mb3)"));
    // The header of a case decides which columns are imported, as the rest are not mapped. In "1,"
    // the field for `n` is empty, and since `n` is NOT NULL it goes as '' and not as NULL; the
    // server then refuses '' as an integer.
    const struct {
        const char *label;
        QString header;
        QString row;
        QString serverText;
    } cases[] = {
        {"text into INT", "id,n", "1,abc", "Incorrect integer value: 'abc' for column"},
        {"empty into NOT NULL INT", "id,n", "1,", "Incorrect integer value: '' for column"},
        {"out of range", "id,n", "1,99999999999", "Out of range value for column 'n'"},
        {"text into DATE", "id,n,d", "1,1,tomorrow", "Incorrect date value: 'tomorrow'"},
        {"emoji into utf8mb3", "id,n,s", "1,1,\U0001F600", "Incorrect string value"},
    };
    // Abort and replace must both fail with the server's own text; skip takes the branch below
    // instead.
    for (const CSVImportDuplicateHandling handling : allCSVImportDuplicateHandlings()) {
        for (const auto &c : cases) {
            m_database.exec(QStringLiteral("DELETE FROM t"));
            select(QStringLiteral("t"));
            const CSVImportDocument document = csv(c.header + u'\n' + c.row + u'\n');
            const Attempt<CSVImportResult> outcome =
                import(document, CSVColumnMapping::autoMap(&document, true, m_model->tableStructure()), withHandling(handling));
            if (handling == CSVImportDuplicateHandling::skip) {
                // Skipping leaves existing rows untouched by INSERT IGNORE, which
                // turns a bad value into a warning: the import reports it.
                ASSERT_TRUE(outcome.value.has_value()) << c.label;
                // At least one and not exactly one, as the point is that the bad value does not go
                // unnoticed.
                EXPECT_GE(outcome.value->warningCount, 1) << c.label;
                EXPECT_FALSE(outcome.value->warningSamples.isEmpty()) << c.label;
                continue;
            }
            const std::optional<AppError> error = errorAs<AppError>(outcome);
            ASSERT_TRUE(error.has_value()) << c.label;
            EXPECT_EQ(error->code, 115) << c.label;
            EXPECT_TRUE(error->message.contains(c.serverText)) << c.label << ": " << error->message.toStdString();
            EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("0")) << c.label;
        }
    }
}

TEST_P(AppViewModelCSVImport, FailedBatchSaysWhatWasKept)
{
    // Row 450 is already there, so the third batch, rows 401-600, hits it. InnoDB undoes the whole
    // statement and keeps the 400 rows of the first two batches. MyISAM also keeps rows 401 to
    // 449, which went in before the failure: 449 in all.
    const struct {
        const char *label;
        const char *engine;
        QString sentence;
        QString stored;
    } cases[] = {
        {"transactional", "InnoDB", "None of rows 401-600 was kept.", "400"},
        {"MyISAM", "MyISAM",
         "Rows of 401-600 before the failing one may have been kept (MyISAM does not undo a failed statement).", "449"},
    };
    for (const auto &c : cases) {
        m_database.exec(QStringLiteral("DROP TABLE IF EXISTS t; CREATE TABLE t (id INT PRIMARY KEY, name TEXT) ENGINE=")
                        + QString::fromLatin1(c.engine) + QStringLiteral("; INSERT INTO t VALUES (450, 'there')"));
        select(QStringLiteral("t"));
        // select() empties the statement log but not this list, which still holds the entries of
        // the engine before.
        m_progress.clear();
        const Attempt<CSVImportResult> outcome = import(csv(numberedRows(700)), {{0, "id"}, {1, "name"}});
        const std::optional<AppError> error = errorAs<AppError>(outcome);
        ASSERT_TRUE(error.has_value()) << c.label;
        EXPECT_EQ(error->code, 115);
        EXPECT_EQ(error->message,
                  QStringLiteral("Import failed near rows 401-600: MySQL error: Duplicate entry '450' for key 'PRIMARY'. Rows 1-400 were "
                                 "imported before it (400 inserted); nothing after row 600 was sent. ")
                      + c.sentence)
            << c.label;
        // 700 rows would need four batches; the fourth is not sent after the third has failed.
        EXPECT_EQ(inserts().size(), 3) << c.label;
        // The row put there beforehand is left out of the count, so the number is what the import
        // added.
        EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM t WHERE id <> 450")), c.stored) << c.label;
        EXPECT_FALSE(m_model->csvImportResult().has_value());
        EXPECT_EQ(m_model->statusMessage(), QStringLiteral("CSV import failed"));
        // The failure is handed to the caller of importCSV(); the view model does not show it a
        // second time through its own error message.
        EXPECT_FALSE(m_model->errorMessage().has_value());
        EXPECT_EQ(m_progress.last(), QStringLiteral("Imported 400 of 700 rows"));
        expectIdle(*m_model);
    }
}

TEST_P(AppViewModelCSVImport, LostConnectionIsReportedAndTheBatchIsNotSentTwice)
{
    m_database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, name TEXT)"));
    select(QStringLiteral("t"));
    // A connection of its own, since it must lock the table and kill the view model's connection
    // from outside.
    TestConnection admin(TestServers::plainMariaDb());
    ASSERT_TRUE(admin.selectDatabase(m_database.name()));
    // The third batch waits for a lock; its connection is killed meanwhile.
    m_log.holdNext(QStringLiteral("INSERT INTO"), 2);
    // Started but not yet waited for: the import goes on while the event loop runs inside the
    // waiting macros and qWait() below.
    QCoro::Task<CSVImportResult> running = m_model->importCSV(csv(numberedRows(700)), {{0, "id"}, {1, "name"}}, CSVImportOptions());
    QTRY_VERIFY_WITH_TIMEOUT(m_log.isHolding(), 30000);
    // The lock is taken while the third INSERT is still held back on the client's side. Taken
    // earlier, it would stop the first two batches; taken after the release, the INSERT might
    // finish before it.
    ASSERT_TRUE(admin.exec(QStringLiteral("LOCK TABLES t WRITE"))) << admin.error().toStdString();
    m_log.release();
    const QString condition =
        inThisDatabase(QStringLiteral("INFO LIKE 'INSERT INTO%' AND STATE LIKE 'Waiting for table%'"));
    bool waiting = false;
    // Looks up to 3000 times with 10 ms between, about 30 s, until the server shows the INSERT
    // waiting for the lock. qWait() keeps the event loop running, which a plain sleep would not.
    // Killing before that point would not prove that the statement had reached the server.
    for (int i = 0; i < 3000 && !waiting; ++i) {
        waiting = admin.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ") + condition) == "1";
        if (!waiting)
            QTest::qWait(10);
    }
    ASSERT_TRUE(waiting);
    const QString id = admin.value(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE ") + condition);
    ASSERT_TRUE(admin.exec(QStringLiteral("KILL CONNECTION ") + id)) << admin.error().toStdString();
    const Attempt<CSVImportResult> outcome = runToEnd(std::move(running));
    // Released before the results are checked, because the COUNT(*) on t further down comes from
    // another connection and would wait for the lock.
    ASSERT_TRUE(admin.exec(QStringLiteral("UNLOCK TABLES")));
    const std::optional<AppError> error = errorAs<AppError>(outcome);
    ASSERT_TRUE(error.has_value());
    // The same code as for a batch the server refused, but the ending of the message differs: with
    // the connection gone, the client cannot know whether the statement took effect.
    EXPECT_EQ(error->code, 115);
    EXPECT_TRUE(error->message.startsWith(QStringLiteral("Import failed near rows 401-600: ")));
    EXPECT_TRUE(error->message.endsWith(
        QStringLiteral("Rows 1-400 were imported before it (400 inserted); nothing after row 600 was sent. "
                       "The server may or may not have applied rows 401-600; they were not sent again.")))
        << error->message.toStdString();
    // The lost batch was the third statement, and nothing went after it.
    EXPECT_EQ(inserts().size(), 3);
    // The killed INSERT was still waiting for its lock, so only the 200 + 200 rows of the first
    // two batches are there.
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("400"));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("CSV import failed"));
    expectIdle(*m_model);
}

TEST_P(AppViewModelCSVImport, ForgivingSessionReportsItsWarnings)
{
    m_database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, n INT NOT NULL, s VARCHAR(3))"));
    // An empty mode switches strict checking off: bad values are adjusted and stored with a
    // warning instead of failing the statement.
    setSession(QStringLiteral("SET SESSION sql_mode = ''"));
    select(QStringLiteral("t"));
    // Two rows a batch: rows 1-2 hold one bad value, abc for `n`; row 3 holds two, an empty `n`
    // and a text longer than VARCHAR(3). That gives 1 + 2 = 3 warnings, while all four rows go in.
    const Attempt<CSVImportResult> outcome =
        import(csv(QStringLiteral("id,n,s\n1,5,abc\n2,abc,ok\n3,,toolong\n4,7,x\n")), {{0, "id"}, {1, "n"}, {2, "s"}},
               withHandling(CSVImportDuplicateHandling::skip, 2));
    ASSERT_TRUE(outcome.value.has_value()) << describeError(outcome.error).toStdString();
    EXPECT_EQ(outcome.value->insertedRows, 4);
    EXPECT_EQ(outcome.value->warningCount, 3);
    // The server counts rows within one statement, so file row 3 is its "row 1"; the prefix "Rows
    // 3-4" tells which batch is meant.
    EXPECT_EQ(outcome.value->warningSamples,
              (QStringList{"Rows 1-2: Incorrect integer value: 'abc' for column `" + m_database.name() + "`.`t`.`n` at row 2",
                           "Rows 3-4: Incorrect integer value: '' for column `" + m_database.name() + "`.`t`.`n` at row 1",
                           "Rows 3-4: Data truncated for column 's' at row 1"}));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("CSV import finished: 4 inserted \u2022 3 warnings"));
}

TEST_P(AppViewModelCSVImport, OddNamesAndAChangedTableEndInTheResultOrAFailure)
{
    // The name begins like an SQL comment and holds a backtick and both kinds of quotes, so it
    // works only where it is quoted as an identifier throughout.
    const QString table = QStringLiteral("-- odd `name' \"x\"");
    m_database.exec(QStringLiteral("CREATE TABLE %1 (`na``me` TEXT, `Größe` INT, `-- c` TEXT)").arg(quoteIdentifier(table)));
    select(table);
    // The header spells the column twice: with "ss", which is another name, and with o plus a
    // combining diaeresis, which is the same name as `Größe` in decomposed form.
    const CSVImportDocument document =
        csv(QStringLiteral("na`me,Grösse,Gro\u0308\u00dfe,-- c\nv1,2,3,v4\nv5,6,7,v8\n"));
    const QMap<int, QString> mapping = CSVColumnMapping::autoMap(&document, true, m_model->tableStructure());
    // Column 1, the "ss" spelling, stays unmapped. `Größe` is therefore filled from column 2, with
    // 3 and 7 and not with 2 and 6.
    EXPECT_EQ(mapping, (QMap<int, QString>{{0, "na`me"}, {2, "Größe"}, {3, "-- c"}}));
    const Attempt<CSVImportResult> outcome = import(document, mapping);
    ASSERT_TRUE(outcome.value.has_value()) << describeError(outcome.error).toStdString();
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', `na``me`, `Größe`, `-- c`)) FROM ")
                               + quoteIdentifier(table)),
              QStringLiteral("v1/3/v4,v5/7/v8"));

    // Columns read before the table changed: the server's text says what is wrong.
    m_database.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN `-- c`").arg(quoteIdentifier(table)));
    // select() is not called again, so the view model's own column check still passes with the old
    // structure and the refusal comes from the server.
    std::optional<AppError> error = errorAs<AppError>(import(document, mapping));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, QStringLiteral("Import failed near rows 1-2: MySQL error: Unknown column '-- c' in 'INSERT INTO'. Nothing "
                                             "was imported before it. None of rows 1-2 was kept."));
    m_database.exec(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(table)));
    error = errorAs<AppError>(import(document, mapping));
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->message.startsWith(QStringLiteral("Import failed near rows 1-2: MySQL error: Table '"))) << error->message.toStdString();
    expectIdle(*m_model);
}

TEST_P(AppViewModelCSVImport, BatchBeyondTheServersPacketLimitFailsAndTheNextImportGoesIn)
{
    m_database.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, body LONGTEXT)"));
    select(QStringLiteral("t"));
    // Asked from the server, because the limit is a setting that differs between installations.
    const qint64 limit = m_database.value(QStringLiteral("SELECT @@max_allowed_packet")).toLongLong();
    // Two batches of two rows, the first larger than the server takes.
    const QString body(int(limit / 2 + 1024), u'x');
    const QString text = QStringLiteral("id,body\n1,%1\n2,%1\n3,small\n4,small\n").arg(body);
    // With two rows a batch, rows 1 and 2 go together and break the limit; the small rows 3 and 4
    // form the second batch, which is not sent any more.
    const Attempt<CSVImportResult> outcome = import(csv(text), {{0, "id"}, {1, "body"}},
                                                    withHandling(CSVImportDuplicateHandling::abort, 2));
    const std::optional<AppError> error = errorAs<AppError>(outcome);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, 115);
    EXPECT_EQ(error->message,
              QStringLiteral("Import failed near rows 1-2: MySQL error: Got a packet bigger than 'max_allowed_packet' bytes. Nothing was "
                             "imported before it; nothing after row 2 was sent. None of rows 1-2 was kept."));
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("0"));
    expectIdle(*m_model);

    // The same view model imports again without a new connect by the test, so a batch that was too
    // large must not leave it unusable. The ids 1 to 3 are free, as nothing was kept, and the
    // names go into `body`.
    const Attempt<CSVImportResult> next = import(csv(numberedRows(3)), {{0, "id"}, {1, "body"}});
    ASSERT_TRUE(next.value.has_value()) << describeError(next.error).toStdString();
    EXPECT_EQ(m_database.value(QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("3"));
}
