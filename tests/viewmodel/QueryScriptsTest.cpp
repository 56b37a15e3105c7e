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
        m_database.exec(u"CREATE TABLE t (id INT PRIMARY KEY, v INT);"
                        "INSERT INTO t VALUES (1,0),(2,0),(3,0),(4,0),(5,0);"
                        "CREATE TABLE hits (n INT); CREATE SEQUENCE s NOCACHE;"
                        "CREATE FUNCTION bump() RETURNS INT MODIFIES SQL DATA"
                        " BEGIN INSERT INTO hits VALUES (1); RETURN (SELECT COUNT(*) FROM hits); END;"
                        "CREATE FUNCTION wipe() RETURNS INT BEGIN DELETE FROM t ORDER BY id LIMIT 1; RETURN 1; END;"
                        "CREATE FUNCTION peek() RETURNS INT READS SQL DATA RETURN (SELECT COUNT(*) FROM t)"_qs);
        m_model = newViewModel();
        run(m_model->connect(serverConnection(m_database.name())));
        ASSERT_TRUE(m_model->isConnected());
    }

    const QueryTab &selectedTab() const { return m_model->queryTabs().at(*m_model->selectedQueryTabIndex()); }
    QString sessionValue(const QString &sql) { return m_model->db().executeQuery(sql).result().rows.cell(0, 0); }
    // What the statements below change: rows of t and hits, the sequence's
    // next value and the user variable @v of the view model's session.
    QString sideEffects()
    {
        return m_database.value(u"SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM t), (SELECT COUNT(*) FROM hits),"
                                " (SELECT next_not_cached_value FROM s))"_qs)
            + u' ' + sessionValue(u"SELECT IFNULL(@v, 'none')"_qs);
    }

    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_model;
};

TEST_F(QueryScripts, ARefreshRepeatsNoSideEffect)
{
    struct Case {
        const char *name;
        QString text;
        QString note;  // the status after the refresh; empty: not looked at
    };
    const QString mayChange = u"The result was not refreshed: it calls the function %1, which may change data. Run the"
                              " query to refresh it."_qs;
    const std::vector<Case> cases{
        {"function that modifies data", u"SELECT bump()"_qs, mayChange.arg(u"bump"_qs)},
        {"function with the default CONTAINS SQL", u"SELECT 1 + wipe() AS w"_qs, mayChange.arg(u"wipe"_qs)},
        {"qualified function inside a subquery", u"SELECT (SELECT `%1`.BUMP())"_qs.arg(m_database.name()),
         mayChange.arg(u"bump"_qs)},
        {"NEXTVAL", u"SELECT NEXTVAL(s)"_qs, QString()},
        {"NEXT VALUE FOR", u"SELECT NEXT VALUE FOR s"_qs, QString()},
        {"INTO a variable", u"SELECT 7 INTO @v"_qs, QString()},
        {"INTO a variable after WITH", u"WITH x AS (SELECT 8 AS n) SELECT n FROM x INTO @v"_qs, QString()},
    };
    for (const Case &c : cases) {
        m_model->setSelectedQueryTabText(c.text);
        run(m_model->runQuery());
        ASSERT_FALSE(selectedTab().result->error) << c.name << ": " << selectedTab().result->error->toStdString();
        m_model->db().executeQuery(u"SET @v = NULL"_qs).waitForFinished();
        const QString before = sideEffects();
        const QUuid shown = selectedTab().result->refreshID;
        SentStatements sent(m_model->db());
        run(m_model->refreshSelectedQueryResult());
        EXPECT_FALSE(sent.taken().contains(c.text)) << c.name;
        EXPECT_EQ(sideEffects(), before) << c.name;
        EXPECT_EQ(selectedTab().result->refreshID, shown) << c.name;
        if (!c.note.isEmpty()) {
            EXPECT_EQ(m_model->statusMessage(), c.note) << c.name;
        }
    }
}

TEST_F(QueryScripts, ARefreshRepeatsReadsAndFunctionsThatOnlyRead)
{
    m_model->setSelectedQueryTabText(u"SELECT peek(), COUNT(*) FROM t"_qs);
    run(m_model->runQuery());
    m_database.exec(u"INSERT INTO t VALUES (6, 0)"_qs);
    run(m_model->refreshSelectedQueryResult());
    EXPECT_EQ(selectedTab().result->rows.cell(0, 0), u"6"_qs);
    EXPECT_EQ(selectedTab().result->rows.cell(0, 1), u"6"_qs);
}

TEST_F(QueryScripts, SelectsThatLimitThemselvesOrNameLockRunWithTheRowLimit)
{
    m_database.exec(u"CREATE TABLE l (id INT, `lock` INT); INSERT INTO l VALUES (1, 1), (2, 2), (3, 1)"_qs);
    struct Case {
        const char *name;
        QString sql;
        qsizetype rows;
        std::optional<qint64> applied;
    };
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
