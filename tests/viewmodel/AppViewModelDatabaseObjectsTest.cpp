#include "TableFixture.h"

#include "viewmodel/AwaitFuture.h"

#include <QUuid>

namespace {

using Kind = DatabaseObjectInfo::Kind;

// One object of each kind, each with another user as its DEFINER.
const char *const objects =
    "CREATE DEFINER=`root`@`localhost` PROCEDURE p() SELECT 'old body' AS b;"
    "CREATE DEFINER=`root`@`localhost` FUNCTION fn() RETURNS INT DETERMINISTIC RETURN 1;"
    "CREATE DEFINER=`root`@`localhost` TRIGGER tr BEFORE INSERT ON few FOR EACH ROW SET NEW.id = NEW.id;"
    "CREATE DEFINER=`root`@`localhost` EVENT ev ON SCHEDULE EVERY 1 DAY DO SELECT 1";

class AppViewModelDatabaseObjects : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        m_database.exec(QString::fromUtf8(objects));
    }

    static DatabaseObjectInfo object(Kind kind, const QString &name) { return DatabaseObjectInfo{kind, name, {}, {}}; }
    // The body and definer of a routine, "none" when there is no such routine.
    QString routine(const QString &name, const QString &database)
    {
        const QString found = m_database.value(
            QStringLiteral("SELECT CONCAT(ROUTINE_DEFINITION, ' | ', DEFINER) FROM information_schema.ROUTINES"
                           " WHERE ROUTINE_SCHEMA = '") +
            QString(database).replace(u'\'', QStringLiteral("''")) + QStringLiteral("' AND ROUTINE_NAME = '") + name +
            u'\'');
        return found.isEmpty() ? QStringLiteral("none") : found;
    }
    QString routine(const QString &name) { return routine(name, m_database.name()); }
    QString testUser() const
    {
        return TestServers::plainMariaDb().user + QStringLiteral("@%");
    }
    void expectFailure(const char *status, const char *serverText)
    {
        EXPECT_EQ(m_model->statusMessage(), QString::fromUtf8(status));
        ASSERT_TRUE(m_model->errorMessage().has_value());
        EXPECT_TRUE(m_model->errorMessage()->contains(QString::fromUtf8(serverText)))
            << m_model->errorMessage()->toStdString();
        EXPECT_FALSE(m_model->isLoading());
    }
};

TEST_F(AppViewModelDatabaseObjects, CreateStripsEveryDefinerFormAndRunsInAQuotedDatabase)
{
    const QString database = QStringLiteral("vx_a`b_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    m_database.exec(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(database));
    const struct {
        const char *definer;
        const char *name;
    } cases[] = {
        {"DEFINER=`root`@`localhost`", "q1"},
        {"DEFINER='root'@'localhost'", "q2"},
        {"DEFINER=root@localhost", "q3"},
        {"DEFINER=CURRENT_USER", "q4"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        run(m_model->createRoutineObject(QStringLiteral("  CREATE ") + QString::fromUtf8(c.definer) +
                                             QStringLiteral(" PROCEDURE ") + name + QStringLiteral("() SELECT 2\n"),
                                         Kind::procedure, name, database));
        expectSuccess(("Created procedure " + std::string(c.name)).c_str());
        EXPECT_EQ(routine(name, database), QStringLiteral("SELECT 2 | ") + testUser()) << c.definer;
    }
    EXPECT_EQ(m_model->db().currentDatabase(), database);
    m_database.exec(QStringLiteral("DROP DATABASE ") + quoteIdentifier(database));
}

TEST_F(AppViewModelDatabaseObjects, ACreateLandsInItsOwnDatabaseWhileAnotherDatabasesStatementWaitsBehindIt)
{
    TempDatabase other;
    QCoro::Task<> create = m_model->createRoutineObject(QStringLiteral("CREATE PROCEDURE mine() SELECT 3"),
                                                        Kind::procedure, QStringLiteral("mine"), m_database.name());
    QFuture<QueryResult> behind = m_model->db().executeQuery(QStringLiteral("SELECT DATABASE()"), other.name());
    run(std::move(create));
    behind.waitForFinished();
    expectSuccess("Created procedure mine");
    EXPECT_EQ(behind.result().rows.cell(0, 0), other.name());
    EXPECT_EQ(routine(QStringLiteral("mine")), QStringLiteral("SELECT 3 | ") + testUser());
    EXPECT_EQ(routine(QStringLiteral("mine"), other.name()), QStringLiteral("none"));
}

TEST_F(AppViewModelDatabaseObjects, CreateFailuresShowTheServersMessage)
{
    const struct {
        const char *definition;
        const char *serverText;
    } cases[] = {
        {"", "Query was empty"},
        {"DELIMITER $$\nCREATE PROCEDURE d() BEGIN SELECT 1; END$$\nDELIMITER ;", "syntax"},
    };
    for (const auto &c : cases) {
        run(m_model->createRoutineObject(QString::fromUtf8(c.definition), Kind::procedure, QStringLiteral("d"),
                                         m_database.name()));
        expectFailure("Create failed", c.serverText);
    }
    EXPECT_EQ(routine(QStringLiteral("d")), QStringLiteral("none"));
}

TEST_F(AppViewModelDatabaseObjects, AFailedReplaceRestoresTheOldObject)
{
    const char *const broken[] = {
        "CREATE PROCEDURE p() SELEC 'new body'",
        "DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 'new body'; END$$\nDELIMITER ;",
    };
    for (const char *definition : broken) {
        run(m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")), QString::fromUtf8(definition),
                                         m_database.name()));
        expectFailure("Update failed", "syntax");
        EXPECT_TRUE(m_model->errorMessage()->endsWith(QStringLiteral("The previous definition was restored.")));
        // Restored under the current user: the old DEFINER is not kept.
        EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("SELECT 'old body' AS b | ") + testUser());
    }
}

TEST_F(AppViewModelDatabaseObjects, ASuccessfulReplaceChangesTheObject)
{
    run(m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")),
                                     QStringLiteral("CREATE DEFINER=`root`@`localhost` PROCEDURE p() SELECT 'new body'"),
                                     m_database.name()));
    expectSuccess("Updated procedure p");
    EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("SELECT 'new body' | ") + testUser());

    // Another name is created as written; the old object is gone, and the
    // status names the object that was replaced.
    run(m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")),
                                     QStringLiteral("CREATE FUNCTION renamed() RETURNS INT DETERMINISTIC RETURN 7"),
                                     m_database.name()));
    expectSuccess("Updated procedure p");
    EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("none"));
    EXPECT_EQ(routine(QStringLiteral("renamed")), QStringLiteral("RETURN 7 | ") + testUser());
}

TEST_F(AppViewModelDatabaseObjects, AReplaceWhoseRestoreFailsTooReportsBothErrorsAndTheOldDefinition)
{
    // May read and drop routines but not create them.
    const QString user = QStringLiteral("vx_norout_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    m_database.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'noroutpw';"
                                   "GRANT SELECT, ALTER ROUTINE ON `%2`.* TO '%1'@'%';"
                                   "GRANT SELECT ON mysql.proc TO '%1'@'%'")
                        .arg(user, m_database.name()));
    SavedConnection connection = serverConnection(m_database.name());
    connection.user = user;
    connection.password = QStringLiteral("noroutpw");
    std::unique_ptr<AppViewModel> restricted = newViewModel();
    run(restricted->connect(connection));
    ASSERT_TRUE(restricted->isConnected());
    const QString previous =
        QCoro::waitFor(awaitFuture(restricted->db().loadObjectDefinition(object(Kind::procedure, QStringLiteral("p")),
                                                                          m_database.name())));
    ASSERT_TRUE(previous.contains(QStringLiteral("'old body'"))) << previous.toStdString();

    run(restricted->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")),
                                        QStringLiteral("CREATE PROCEDURE p() SELECT 'new body'"), m_database.name()));
    EXPECT_EQ(restricted->statusMessage(), QStringLiteral("Update failed"));
    const QString message = restricted->errorMessage().value_or(QString());
    // The new definition's error, then the restore's, then the old text.
    const qsizetype restore = message.indexOf(QStringLiteral("\n\nThe previous procedure p could not be restored: "));
    ASSERT_GT(restore, 0) << message.toStdString();
    EXPECT_TRUE(message.left(restore).contains(QStringLiteral("Access denied"))) << message.toStdString();
    EXPECT_TRUE(message.mid(restore).contains(QStringLiteral("Access denied"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(previous)) << message.toStdString();
    restricted.reset();
    m_database.exec(QStringLiteral("DROP USER '%1'@'%'").arg(user));
}

TEST_F(AppViewModelDatabaseObjects, AReplaceThatCannotReadTheOldDefinitionDropsNothing)
{
    run(m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("missing")),
                                     QStringLiteral("CREATE PROCEDURE missing() SELECT 1"), m_database.name()));
    expectFailure("Update failed", "does not exist");
    EXPECT_EQ(routine(QStringLiteral("missing")), QStringLiteral("none"));

    m_log.clear();
    run(m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")),
                                     QStringLiteral("CREATE PROCEDURE p() SELECT 1"), QStringLiteral("vx_no_such_db")));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Update failed"));
    EXPECT_TRUE(m_log.containing(QStringLiteral("DROP")).isEmpty());
    EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("SELECT 'old body' AS b | root@localhost"));
}

TEST_F(AppViewModelDatabaseObjects, AConnectionLostBeforeTheNewDefinitionStillLeavesAnObject)
{
    const QString id = tabQuery(QStringLiteral("SELECT CONNECTION_ID()")).rows.cell(0, 0);
    m_log.holdNext(QStringLiteral("'after loss'"));
    QCoro::Task<> update = m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")),
                                                        QStringLiteral("CREATE PROCEDURE p() SELECT 'after loss'"),
                                                        m_database.name());
    QTRY_VERIFY_WITH_TIMEOUT(m_log.isHolding(), 30000);
    ASSERT_TRUE(admin()->exec(QStringLiteral("KILL ") + id));
    m_log.release();
    run(std::move(update));
    EXPECT_FALSE(m_model->isLoading());
    if (m_model->statusMessage() == QStringLiteral("Updated procedure p")) {
        // Found closed before it was sent: sent once more on a new connection.
        EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("SELECT 'after loss' | ") + testUser());
    } else {
        // It may have reached the server: never sent again; the old one is back.
        EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Update failed"));
        EXPECT_TRUE(m_model->errorMessage().value_or(QString()).endsWith(QStringLiteral("The previous definition was restored.")))
            << m_model->errorMessage().value_or(QString()).toStdString();
        EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("SELECT 'old body' AS b | ") + testUser());
        EXPECT_EQ(m_log.containing(QStringLiteral("'after loss'")).size(), 1);
    }
}

TEST_F(AppViewModelDatabaseObjects, DropsOfEveryKindReportTheirKindWord)
{
    const struct {
        Kind kind;
        const char *name;
        const char *status;
        const char *remaining;
    } cases[] = {
        {Kind::trigger, "tr", "Dropped trigger tr", "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()"},
        {Kind::procedure, "p", "Dropped procedure p", "SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() AND ROUTINE_TYPE = 'PROCEDURE'"},
        {Kind::function, "fn", "Dropped function fn", "SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() AND ROUTINE_TYPE = 'FUNCTION'"},
        {Kind::event, "ev", "Dropped event ev", "SELECT COUNT(*) FROM information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE()"},
    };
    for (const auto &c : cases) {
        run(m_model->dropRoutineObject(object(c.kind, QString::fromUtf8(c.name)), m_database.name()));
        expectSuccess(c.status);
        EXPECT_EQ(m_database.value(QString::fromUtf8(c.remaining)), QStringLiteral("0")) << c.name;
    }
    run(m_model->dropRoutineObject(object(Kind::event, QStringLiteral("ev")), m_database.name()));
    expectFailure("Drop failed", "Unknown event");
}

}
