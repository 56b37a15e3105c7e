/*
 * Runs scripts through a connected view model against a real server and checks what is sent, what
 * is shown and what changes in the data. The fixture gives each test its own database, filled
 * before the view model connects; the model's session keeps its sql_mode and user variables from
 * one run to the next, which several tests rely on. Results are read from the selected tab, side
 * effects through the database helper, and the statements that went out through a recorder created
 * just before the step under test.
 */
#include "ViewModelFixture.h"

#include "support/SentStatements.h"
#include "support/TempDatabase.h"

// A connected view model on its own database: t (id, v) with five rows, the
// log table hits, the sequence s, and functions that write (bump, wipe:
// the latter declared with the default CONTAINS SQL) or only read (peek).
class QueryScripts : public ViewModelFixture {
protected:
    void SetUp() override
    {
        // NOCACHE makes the sequence's stored next value move with every NEXTVAL; with a cache it
        // would jump ahead once and hide later calls. The function liar declares READS SQL DATA
        // yet inserts, and vb hides a call of bump behind a view.
        m_database.exec(u"CREATE TABLE t (id INT PRIMARY KEY, v INT);"
                        "INSERT INTO t VALUES (1,0),(2,0),(3,0),(4,0),(5,0);"
                        "CREATE TABLE hits (n INT); CREATE SEQUENCE s NOCACHE;"
                        "CREATE FUNCTION bump() RETURNS INT MODIFIES SQL DATA"
                        " BEGIN INSERT INTO hits VALUES (1); RETURN (SELECT COUNT(*) FROM hits); END;"
                        "CREATE FUNCTION wipe() RETURNS INT BEGIN DELETE FROM t ORDER BY id LIMIT 1; RETURN 1; END;"
                        "CREATE FUNCTION peek() RETURNS INT READS SQL DATA RETURN (SELECT COUNT(*) FROM t);"
                        "CREATE FUNCTION liar() RETURNS INT READS SQL DATA BEGIN INSERT INTO hits VALUES (2); RETURN 1; END;"
                        "CREATE VIEW vb AS SELECT bump() AS b"_qs);
        m_model = newViewModel();
        run(m_model->connect(serverConnection(m_database.name())));
        // A fatal failure here keeps the test body from running, so the tests can take a connected
        // model for granted.
        ASSERT_TRUE(m_model->isConnected());
    }

    // Needs a selected tab, since the optional index is dereferenced without a check.
    const QueryTab &selectedTab() const { return m_model->queryTabs().at(*m_model->selectedQueryTabIndex()); }
    // Goes through the view model's own session, because user variables and the session's sql_mode
    // cannot be seen from another connection. The call blocks until the result is there.
    QString sessionValue(const QString &sql) { return m_model->db().executeQuery(sql).result().rows.cell(0, 0); }
    // What the statements below change: rows of t and hits, the sequence's
    // next value and the user variable @v of the view model's session.
    QString sideEffects()
    {
        // Straight after SetUp this reads "5 0 1 none"; one run of bump() makes it "5 1 1 none".
        // Selecting from the sequence like a table does not advance it, so taking the reading
        // changes nothing.
        return m_database.value(u"SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM t), (SELECT COUNT(*) FROM hits),"
                                " (SELECT next_not_cached_value FROM s))"_qs)
            + u' ' + sessionValue(u"SELECT IFNULL(@v, 'none')"_qs);
    }

    // Declared before the model, so it is destroyed after it.
    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_model;
};

TEST_F(QueryScripts, ARefreshRepeatsNoSideEffect)
{
    struct Case {
        const char *name;
        QString text;
        QString note;  // the status after the refresh; empty: not looked at
        // Run under NO_BACKSLASH_ESCAPES, where a string ends at its
        // backslash and what follows it is code.
        bool noBackslashEscapes = false;
    };
    const QString mayChange = u"The result was not refreshed: it calls the function %1, which may change data. Run the"
                              " query to refresh it."_qs;
    // Notes name the function as declared, so BUMP() is reported as bump, and a view is reported
    // by the function it calls. In the last two cases the SQL string is 'x\': read with backslash
    // escapes, it would run on and swallow the call or the INTO. They stand last because the mode
    // they set stays in the session for the rest of the loop.
    const std::vector<Case> cases{
        {"function that modifies data", u"SELECT bump()"_qs, mayChange.arg(u"bump"_qs)},
        {"function with the default CONTAINS SQL", u"SELECT 1 + wipe() AS w"_qs, mayChange.arg(u"wipe"_qs)},
        {"qualified function inside a subquery", u"SELECT (SELECT `%1`.BUMP())"_qs.arg(m_database.name()),
         mayChange.arg(u"bump"_qs)},
        {"function that declares it only reads", u"SELECT liar()"_qs, mayChange.arg(u"liar"_qs)},
        {"view over a function that modifies data", u"SELECT * FROM vb"_qs, mayChange.arg(u"bump"_qs)},
        {"NEXTVAL", u"SELECT NEXTVAL(s)"_qs, QString()},
        {"NEXT VALUE FOR", u"SELECT NEXT VALUE FOR s"_qs, QString()},
        {"INTO a variable", u"SELECT 7 INTO @v"_qs, QString()},
        {"INTO a variable after WITH", u"WITH x AS (SELECT 8 AS n) SELECT n FROM x INTO @v"_qs, QString()},
        {"function after a string", u"SELECT 'x\\' AS p, bump() AS b"_qs, mayChange.arg(u"bump"_qs), true},
        {"INTO after a string", u"SELECT 'x\\' AS p, 7 INTO @p, @v"_qs, QString(), true},
    };
    for (const Case &c : cases) {
        if (c.noBackslashEscapes)
            run(m_model->runQuery(u"SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'"_qs));
        m_model->setSelectedQueryTabText(c.text);
        // The first run is meant to have its effect; only the refresh after it must have none.
        run(m_model->runQuery());
        ASSERT_FALSE(selectedTab().result->error) << c.name << ": " << selectedTab().result->error->toStdString();
        // The first run may have left 7 in @v, and a repeat would write the same 7 unnoticed.
        // Clearing it makes a second write visible.
        m_model->db().executeQuery(u"SET @v = NULL"_qs).waitForFinished();
        const QString before = sideEffects();
        const QUuid shown = selectedTab().result->refreshID;
        // Created after the first run, which sent this very text, so that only the refresh is
        // recorded.
        SentStatements sent(m_model->db());
        run(m_model->refreshSelectedQueryResult());
        // Compares whole statements, so lookups the refresh may send do not count. A query sent in
        // altered form would still show in the side effects below.
        EXPECT_FALSE(sent.taken().contains(c.text)) << c.name;
        EXPECT_EQ(sideEffects(), before) << c.name;
        // An unchanged ID means the old result is still the one shown.
        EXPECT_EQ(selectedTab().result->refreshID, shown) << c.name;
        if (!c.note.isEmpty()) {
            EXPECT_EQ(m_model->statusMessage(), c.note) << c.name;
        }
    }
}

TEST_F(QueryScripts, TheErrorOfAFailedStatementStaysForShowWarnings)
{
    run(m_model->runQuery(u"SELECT * FROM missing_table"_qs));
    ASSERT_TRUE(selectedTab().result->error);
    // The server keeps warnings per session and replaces them with later statements, so this
    // passes only if nothing sent in between on that session clears the error.
    run(m_model->runQuery(u"SHOW WARNINGS"_qs));
    ASSERT_FALSE(selectedTab().result->error) << selectedTab().result->error->toStdString();
    ASSERT_EQ(selectedTab().result->rows.rowCount(), 1);
    // Column 1 of SHOW WARNINGS is the code; 1146 is the server's error for a table that doesn't
    // exist.
    EXPECT_EQ(selectedTab().result->rows.cell(0, 1), u"1146"_qs);
}

TEST_F(QueryScripts, ARefreshRepeatsReadsAndFunctionsThatOnlyRead)
{
    // Both peek and liar declare READS SQL DATA, yet only peek may be repeated, so the declaration
    // alone cannot decide.
    m_model->setSelectedQueryTabText(u"SELECT peek(), COUNT(*) FROM t"_qs);
    run(m_model->runQuery());
    // Added behind the view model's back: the first run counted 5 rows, so a 6 can only come from
    // a real second run.
    m_database.exec(u"INSERT INTO t VALUES (6, 0)"_qs);
    run(m_model->refreshSelectedQueryResult());
    EXPECT_EQ(selectedTab().result->rows.cell(0, 0), u"6"_qs);
    EXPECT_EQ(selectedTab().result->rows.cell(0, 1), u"6"_qs);
}

TEST_F(QueryScripts, ScriptsAreReadInTheSessionsBackslashMode)
{
    run(m_model->runQuery(u"SET sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"_qs));
    // Here 'C:\' is a complete string. With backslash escapes the quote after it would be escaped
    // and the semicolon taken into the string, so the script would not split in two.
    run(m_model->runQuery(u"SELECT 'C:\\' AS p; SELECT 2 AS n;"_qs));
    ASSERT_FALSE(selectedTab().result->error) << selectedTab().result->error->toStdString();
    EXPECT_EQ(selectedTab().result->rows.cell(0, 0), u"2"_qs);

    // Set back inside the script: what follows reads backslashes as escapes.
    run(m_model->runQuery(u"SET @saved = @@sql_mode; SET sql_mode = ''; SELECT 'a\\';b' AS q;"
                          " SET sql_mode = @saved; SELECT 'D:\\' AS d;"_qs));
    ASSERT_FALSE(selectedTab().result->error) << selectedTab().result->error->toStdString();
    EXPECT_EQ(selectedTab().result->rows.cell(0, 0), u"D:\\"_qs);
    EXPECT_EQ(sessionValue(u"SELECT @@sql_mode LIKE '%NO_BACKSLASH_ESCAPES%'"_qs), u"1"_qs);
}

TEST_F(QueryScripts, AModeChangeThatCannotBeReadAheadIsReadFromTheSession)
{
    SentStatements sent(m_model->db());
    // The new mode comes from a subquery, so the script's text alone does not tell how to split
    // what follows; the session has to be asked after the SET has run.
    run(m_model->runQuery(u"SET sql_mode = (SELECT 'NO_BACKSLASH_ESCAPES'); SELECT 'a\\' AS a; SELECT 1 AS b"_qs));
    ASSERT_FALSE(selectedTab().result->error) << selectedTab().result->error->toStdString();
    EXPECT_EQ(selectedTab().result->rows.cell(0, 0), u"1"_qs);
    const QString taken = sent.taken().join(u'\n');
    EXPECT_TRUE(taken.contains(u"SELECT 'a\\' AS a"_qs)) << taken.toStdString();
    // The check above would also match if both statements had gone out as one piece, so this one
    // rules that out.
    EXPECT_FALSE(taken.contains(u"SELECT 'a\\' AS a; SELECT 1"_qs)) << taken.toStdString();
}

TEST_F(QueryScripts, ClientCommandsAreNamedAndNothingIsSent)
{
    struct Case {
        const char *name;
        QString script;
        QString error;
    };
    // A command in second place must stop the INSERT before it too, so the whole script is checked
    // before its first statement goes out. In the last case no semicolon ends the INSERT, so the
    // command counts as part of statement 1.
    const std::vector<Case> cases{
        {"source", u"INSERT INTO hits VALUES (1);\nsource more.sql\nSELECT 1;"_qs,
         u"Statement 2 is a command of the mysql command-line client, which SQL Vexel does not run: source more.sql"_qs},
        {"system", u"INSERT INTO hits VALUES (1); \\! rm -rf x\n"_qs,
         u"Statement 2 is a command of the mysql command-line client, which SQL Vexel does not run: \\! rm -rf x"_qs},
        {"connect", u"connect;"_qs,
         u"Statement 1 is a command of the mysql command-line client, which SQL Vexel does not run: connect"_qs},
        // The client runs the command before \c drops what it was part of.
        {"system cleared by \\c", u"INSERT INTO hits VALUES (1)\n\\! rm -rf x\n\\c\nSELECT 1;"_qs,
         u"Statement 1 is a command of the mysql command-line client, which SQL Vexel does not run: "
         "INSERT INTO hits VALUES (1)\n\\! rm -rf x\n\\c"_qs},
    };
    for (const Case &c : cases) {
        SentStatements sent(m_model->db());
        run(m_model->runQuery(c.script));
        EXPECT_TRUE(sent.taken().isEmpty()) << c.name;
        ASSERT_TRUE(selectedTab().result->error) << c.name;
        EXPECT_EQ(*selectedTab().result->error, c.error) << c.name;
        EXPECT_EQ(m_model->statusMessage(), u"Query failed"_qs) << c.name;
    }
    // Three of the four scripts open with an INSERT into hits, and none of them may have run.
    EXPECT_EQ(m_database.value(u"SELECT COUNT(*) FROM hits"_qs), u"0"_qs);
}

TEST_F(QueryScripts, ClientOnlyCommentsAndSeparatorsAreNotSent)
{
    // The server takes -- as a comment only when whitespace follows, so --note and --- would be
    // syntax errors there. The \g ends a statement like a semicolon, and use ends with its line
    // although the delimiter is $$ by then.
    run(m_model->runQuery(u"--note\nSELECT 1 AS a;\n---\nSELECT 2 AS b\\g\nDELIMITER $$\nuse `%1`\n"
                          "SELECT 3 AS c$$"_qs.arg(m_database.name())));
    ASSERT_FALSE(selectedTab().result->error) << selectedTab().result->error->toStdString();
    EXPECT_EQ(selectedTab().result->rows.cell(0, 0), u"3"_qs);
}

TEST_F(QueryScripts, SelectsThatLimitThemselvesOrNameLockRunWithTheRowLimit)
{
    m_database.exec(u"CREATE TABLE l (id INT, `lock` INT); INSERT INTO l VALUES (1, 1), (2, 2), (3, 1)"_qs);
    struct Case {
        const char *name;
        QString sql;
        qsizetype rows;
        // The row limit the view model added itself; std::nullopt when it added none.
        std::optional<qint64> applied;
    };
    // The words lock IN look like the start of a locking clause but are a column and an operator
    // here, so the limit of 1000 still applies; ids 1 and 3 match. The second query skips id 1,
    // fetches id 2 and must get no further limit.
    const std::vector<Case> cases{
        {"qualified column named lock", u"SELECT * FROM l WHERE l.lock IN (1)"_qs, 2, 1000},
        {"OFFSET and FETCH", u"SELECT * FROM l ORDER BY id OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY"_qs, 1, std::nullopt},
    };
    for (const Case &c : cases) {
        run(m_model->runQuery(c.sql));
        ASSERT_FALSE(selectedTab().result->error) << c.name << ": " << selectedTab().result->error->toStdString();
        EXPECT_EQ(selectedTab().result->rows.rowCount(), c.rows) << c.name;
        EXPECT_EQ(selectedTab().result->autoAppliedLimit, c.applied) << c.name;
    }
}
