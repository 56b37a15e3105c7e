// A server restarted under open workspace tabs: a session that held nothing
// is opened again without a word, one that held state tells its loss once.
#include "ViewModelFixture.h"

#include "support/OwnMariaDbServer.h"
#include "support/TestConnection.h"

namespace {

const QString sessionLost = QStringLiteral(
    "The connection was lost; the session's locks, temporary tables and variables were reset by the server.");

}

class AppViewModelServerRestart : public ViewModelFixture {
protected:
    void SetUp() override
    {
        TestConnection user(m_server.server());
        ASSERT_TRUE(user.exec(QStringLiteral(
            "CREATE DATABASE shop; USE shop;"
            "CREATE TABLE t (id INT PRIMARY KEY, v INT); INSERT INTO t VALUES (1, 10), (2, 20);"
            "CREATE FUNCTION twice(x INT) RETURNS INT DETERMINISTIC RETURN x * 2")))
            << user.error().toStdString();
    }

    // A workspace tab walked as a user does: the table opened, statements
    // run in its query tab (one that begins with "!" fails).
    std::unique_ptr<AppViewModel> walkedTab(const QStringList &statements)
    {
        auto model = newViewModel();
        run(model->connect(savedConnectionTo(m_server.server(), QStringLiteral("shop"))));
        EXPECT_TRUE(model->isConnected());
        run(model->selectSidebarItem(SidebarItem{QStringLiteral("shop"), QStringLiteral("t")}));
        for (const QString &statement : statements) {
            const bool fails = statement.startsWith(u'!');
            EXPECT_EQ(runError(*model, statement.mid(fails ? 1 : 0)).isEmpty(), !fails) << statement.toStdString();
        }
        return model;
    }

    // The statement through the query run path; its error, empty when none.
    QString runError(AppViewModel &model, const QString &sql)
    {
        run(model.runQuery(sql));
        const QueryTab &tab = model.queryTabs().at(*model.selectedQueryTabIndex());
        return tab.result ? tab.result->error.value_or(QString()) : QStringLiteral("<no result>");
    }

    OwnMariaDbServer m_server;
};

TEST_F(AppViewModelServerRestart, TabsWhoseSessionsHeldNothingRunTheirFirstStatementAfterARestart)
{
    const QList<QStringList> walks{
        {QStringLiteral("SELECT * FROM t")},
        {QStringLiteral("SELECT twice(v) FROM t"), QStringLiteral("UPDATE t SET v = v + 1 WHERE id = 1")},
        {QStringLiteral("USE shop"), QStringLiteral("SELECT COUNT(*) FROM t")},
        {QStringLiteral("INSERT INTO t VALUES (3, 30)"), QStringLiteral("DELETE FROM t WHERE id = 3")},
        {QStringLiteral("!SELECT nope FROM t")},
        {QStringLiteral("!INSERT INTO t VALUES (1, 1)")},
        // Stored code defined, not run.
        {QStringLiteral("CREATE FUNCTION locking() RETURNS INT RETURN GET_LOCK('l', 0)")},
    };
    std::vector<std::unique_ptr<AppViewModel>> tabs;
    for (const QStringList &walk : walks)
        tabs.push_back(walkedTab(walk));
    // A function changed in the object editor, which runs its definition
    // under the function's own sql_mode and sets the session's back.
    tabs.push_back(walkedTab({}));
    run(tabs.back()->updateRoutineObject(
        DatabaseObjectInfo{DatabaseObjectInfo::Kind::function, QStringLiteral("twice"), std::nullopt, std::nullopt},
        QStringLiteral("CREATE FUNCTION twice(x INT) RETURNS INT DETERMINISTIC RETURN x + x"), QStringLiteral("shop")));
    ASSERT_EQ(tabs.back()->errorMessage(), std::nullopt);
    m_server.restart();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(qsizetype(i) < walks.size() ? walks[i].join(QStringLiteral("; ")).toStdString() : "function replaced");
        EXPECT_EQ(runError(*tabs[i], QStringLiteral("SELECT v FROM t WHERE id = 2")), QString());
    }
}

TEST_F(AppViewModelServerRestart, TabWhoseSessionHeldAVariableTellsItsLossOnceAfterARestart)
{
    auto tab = walkedTab({QStringLiteral("SET @kept = 1")});
    m_server.restart();
    EXPECT_EQ(runError(*tab, QStringLiteral("SELECT @kept")), sessionLost);
    EXPECT_EQ(runError(*tab, QStringLiteral("SELECT @kept")), QString());
}
