/*
 * Runs an AppViewModel against a live MariaDB server and checks how it loads, creates, replaces
 * and drops stored procedures, functions, triggers and events. The work goes through two separate
 * routes: the view model under test sends its own statements, while m_database prepares objects
 * and reads back what the server then holds, so a result is not judged by the view model's own
 * report alone. The recurring pattern is to snapshot an object, run one operation, then compare
 * status, error text and a fresh snapshot. Tests that must prove nothing was sent also clear a
 * statement log just before the operation and search it afterwards. Accounts with fewer rights are
 * created for some tests and dropped after them.
 */
#include "TableFixture.h"

#include "model/PrivateTextFile.h"
#include "service/DBError.h"
#include "service/DefinitionScript.h"
#include "support/ClientOptionFile.h"
#include "viewmodel/AwaitFuture.h"
#include "support/TaskWait.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

namespace {

using Kind = DatabaseObjectInfo::Kind;

// One object of each kind, each with another user as its DEFINER.
const char *const objects =
    "CREATE DEFINER=`root`@`localhost` PROCEDURE p() SELECT 'old body' AS b;"
    "CREATE DEFINER=`root`@`localhost` FUNCTION fn() RETURNS INT DETERMINISTIC RETURN 1;"
    "CREATE DEFINER=`root`@`localhost` TRIGGER tr BEFORE INSERT ON few FOR EACH ROW SET NEW.id = NEW.id;"
    "CREATE DEFINER=`root`@`localhost` EVENT ev ON SCHEDULE EVERY 1 DAY DO SELECT 1";

// An object as its owner made it, and what it does.
struct KeptObject {
    const char *name;
    Kind kind;
    const char *sqlMode;  // nullptr: the server's default
    // Names root@localhost as the definer: the replace test asserts that before it saves the
    // object under another account.
    const char *create;
    // Must not be nullptr, since behaviour() reads its first character; an empty string means
    // there is nothing to prepare. The same holds for the probe.
    const char *setup;  // run before the probe
    const char *probe;  // what the object does; empty when nothing can run it
    // The command-line client takes a body line that starts with the word
    // delimiter for its own command and loses a line break of it.
    bool clientReadsIt = true;
};

// Gives each test a fresh set of the four objects p, fn, tr and ev, plus helpers that look at them
// through m_database, independent of the view model. Helpers that use DATABASE() depend on
// m_database staying in the fixture's database. At most one restricted account per test can be
// made with accountWithout(), because m_account remembers a single name for TearDown() to drop.
class AppViewModelDatabaseObjects : public TableFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it provides m_database, and the trigger in the object list
        // needs the table few to exist.
        TableFixture::SetUp();
        m_database.exec(QString::fromUtf8(objects));
    }

    // Identifies an object by kind and name only; the two remaining fields stay empty, which is
    // enough for loading, replacing and dropping.
    static DatabaseObjectInfo object(Kind kind, const QString &name) { return DatabaseObjectInfo{kind, name, {}, {}}; }
    // The body and definer of a routine, "none" when there is no such routine.
    QString routine(const QString &name, const QString &database)
    {
        // The database name is doubled on single quotes because it stands inside a string literal
        // here; a backtick in it, as in vx_a`b_..., needs no treatment in this place. The object
        // name is inserted as it is, so it must hold no quote.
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
        // Written the way information_schema gives a definer, user@host without quotes, so it can
        // be compared directly with the end of what routine() returns.
        return TestServers::plainMariaDb().user + QStringLiteral("@%");
    }
    // SHOW CREATE of an object, its cells joined, without the DEFINER clause
    // and a trigger's creation time; and the definer apart.
    struct Shown {
        QString withoutDefiner;
        QString definer;
        // Compares both fields, so an equality check on two whole snapshots also fails when just
        // the definer changed. Tests that expect a new definer compare withoutDefiner alone.
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    Shown shown(Kind kind, const QString &name)
    {
        const QString cells = showCreate(kind, name);
        // In backticks, or in double quotes under ANSI_QUOTES.
        static const QRegularExpression clause(QStringLiteral("DEFINER=([`\"][^`\"]*[`\"]@[`\"][^`\"]*[`\"]) "));
        // The first match is the object's own clause, and its quotes are turned into backticks so
        // that ANSI_QUOTES objects compare alike. The removal takes out every quoted clause
        // followed by a space, including one inside a body comment. An unquoted one such as
        // DEFINER=root@localhost in a body does not match and stays in the compared text, which is
        // how a change to it would show.
        return {QString(cells).remove(clause), clause.match(cells).captured(1).replace(u'"', u'`')};
    }
    // A connected view model of a new account that may do everything in the
    // fixture's database and read every routine, but has no SUPER.
    std::unique_ptr<AppViewModel> accountWithoutSuper(const QString &grants = QStringLiteral("ALL PRIVILEGES"))
    {
        std::unique_ptr<AppViewModel> model = accountWithout(grants);
        // Has to follow accountWithout(), which sets m_account. Reading mysql.proc is what lets
        // the account see the bodies of routines defined by others.
        m_database.exec(QStringLiteral("GRANT SELECT ON mysql.proc TO '%1'@'%'").arg(m_account));
        return model;
    }
    // The same without the right to read routines it did not define: the
    // server then shows their definitions as SQL NULL.
    std::unique_ptr<AppViewModel> accountWithout(const QString &grants, const QString &globalGrants = QString())
    {
        // A random suffix keeps accounts of different runs apart, since accounts belong to the
        // server and not to the temporary database. Eight hexadecimal digits keep the name at 19
        // characters.
        m_account = QStringLiteral("vx_nosuper_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        // All three values go in with one arg() call, so text from one of them is never taken for
        // a placeholder. The % after the @ is the host wildcard: no digit follows it, so arg()
        // leaves it alone.
        m_database.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'nosuperpw';"
                                       "GRANT %3 ON `%2`.* TO '%1'@'%'")
                            .arg(m_account, m_database.name(), grants));
        // Global rights count from the next login on.
        if (!globalGrants.isEmpty())
            m_database.exec(QStringLiteral("GRANT %2 ON *.* TO '%1'@'%'").arg(m_account, globalGrants));
        SavedConnection connection = serverConnection(m_database.name());
        connection.user = m_account;
        connection.password = QStringLiteral("nosuperpw");
        std::unique_ptr<AppViewModel> model = newViewModel();
        // Connects only after all grants above are in place, so the new session starts with the
        // global rights as well.
        run(model->connect(connection));
        EXPECT_TRUE(model->isConnected());
        return model;
    }
    // The stored comment of a routine or event, as hexadecimal bytes.
    QString storedComment(Kind kind, const QString &name)
    {
        // Hexadecimal makes line breaks, backslashes and non-ASCII bytes comparable without any
        // escaping. A trigger has no comment: it falls into the ROUTINES query, finds no row under
        // its name, and so compares equal before and after.
        const QString sql = kind == Kind::event
            ? QStringLiteral("SELECT HEX(EVENT_COMMENT) FROM information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE()"
                             " AND EVENT_NAME = '%1'")
            : QStringLiteral("SELECT HEX(ROUTINE_COMMENT) FROM information_schema.ROUTINES"
                             " WHERE ROUTINE_SCHEMA = DATABASE() AND ROUTINE_NAME = '%1'");
        return m_database.value(sql.arg(name));
    }
    // The definer, the body and the comment of an object as the server keeps
    // them, the bytes in hexadecimal.
    QString stored(Kind kind, const QString &name)
    {
        // Each query includes SQL_MODE, because the same body text means something else under
        // another mode. The event query adds STATUS, so a disabled event that came back enabled
        // would be noticed, and the routine query adds SECURITY_TYPE. The definer is part of the
        // result, so compare it only where the definer must stay the same.
        const char *sql = nullptr;
        switch (kind) {
        case Kind::trigger:
            sql = "SELECT CONCAT_WS(' | ', DEFINER, HEX(ACTION_STATEMENT), SQL_MODE) FROM information_schema.TRIGGERS"
                  " WHERE TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME = '%1'";
            break;
        case Kind::procedure:
        case Kind::function:
            sql = "SELECT CONCAT_WS(' | ', DEFINER, HEX(ROUTINE_DEFINITION), HEX(ROUTINE_COMMENT), SECURITY_TYPE,"
                  " SQL_MODE) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() AND ROUTINE_NAME = '%1'";
            break;
        case Kind::event:
            sql = "SELECT CONCAT_WS(' | ', DEFINER, HEX(EVENT_DEFINITION), HEX(EVENT_COMMENT), STATUS, SQL_MODE)"
                  " FROM information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE() AND EVENT_NAME = '%1'";
            break;
        }
        return m_database.value(QString::fromUtf8(sql).arg(name));
    }
    // SHOW CREATE of an object, its cells joined, definer included; a
    // trigger's creation time left out.
    QString showCreate(Kind kind, const QString &name)
    {
        // The kind's raw value in capitals is the SQL keyword, for example procedure becomes
        // PROCEDURE. With no row, value(0) yields an empty list, and the check below keeps
        // removeLast() from running on it.
        QStringList row = m_database.rows(QStringLiteral("SHOW CREATE ") + rawValue(kind).toUpper() + u' ' +
                                          quoteIdentifier(name))
                              .value(0);
        // The creation time is the last column for a trigger and changes with every replace, so
        // leaving it in would make every comparison of a replaced trigger fail.
        if (kind == Kind::trigger && !row.isEmpty())
            row.removeLast();
        return row.join(QStringLiteral(" | "));
    }
    void TearDown() override
    {
        // The accounts are dropped after the base has cleaned up, so m_database must still accept
        // statements at this point.
        TableFixture::TearDown();
        if (!m_account.isEmpty())
            m_database.exec(QStringLiteral("DROP USER '%1'@'%'").arg(m_account));
        // Entries here are complete, already quoted account names with their host, such as
        // 'name'@'10.0.%', while m_account is a bare name to which the quotes and the host % are
        // added.
        for (const QString &account : m_otherAccounts)
            m_database.exec(QStringLiteral("DROP USER ") + account);
    }
    // Accounts a test creates itself, beyond the one in m_account; append each one in the quoted
    // form right after creating it, so that TearDown() drops it even if the test stops early.
    QStringList m_otherAccounts;
    DatabaseObjectDefinition loadDefinition(AppViewModel &model, Kind kind, const QString &name)
    {
        // Loads through the given view model, so the rights of that model's account decide what
        // comes back.
        return waitForTask(awaitFuture(model.db().loadObjectDefinition(object(kind, name), m_database.name())));
    }
    static QString sessionMode(AppViewModel &model)
    {
        // Asks on the view model's own connection: a session variable read through m_database
        // would say nothing about the session that ran the replace.
        QFuture<QueryResult> result = model.db().executeQuery(QStringLiteral("SELECT @@SESSION.sql_mode"));
        result.waitForFinished();
        return result.result().rows.cell(0, 0);
    }
    // Creates an object the way its owner did, under its own SQL mode.
    void createUnderMode(const char *sqlMode, const char *create)
    {
        // A named mode needs quotes, while DEFAULT is a keyword and must stand without them, so
        // the two cases are built differently.
        const QString mode = sqlMode ? QStringLiteral("'%1'").arg(QString::fromUtf8(sqlMode)) : QStringLiteral("DEFAULT");
        // The server stores the session's mode with the object at CREATE and later runs the body
        // under it. For 'C:\new\table\' this decides the meaning: with NO_BACKSLASH_ESCAPES the
        // backslashes are plain characters, while in the default mode \n and \t would become a
        // line break and a tab and the last \' would leave the string open.
        m_database.exec(QStringLiteral("SET SESSION sql_mode = ") + mode);
        m_database.exec(QString::fromUtf8(create));
        // Puts the mode back so that later statements through m_database are not read under the
        // object's mode.
        m_database.exec(QStringLiteral("SET SESSION sql_mode = DEFAULT"));
    }

    // Runs the setup, then returns the probe's single value, so that two calls around a replace
    // can be compared. The setup must reset its own data for that to work. For tr_path it empties
    // the table and inserts 'a', the trigger appends x\y\, and the result is 61785C795C each time.
    // Objects without a probe give an empty string both times, so for them only the definition
    // checks count.
    QString behaviour(const KeptObject &kept)
    {
        if (*kept.setup)
            m_database.exec(QString::fromUtf8(kept.setup));
        return *kept.probe ? m_database.value(QString::fromUtf8(kept.probe)) : QString();
    }

    QString m_account;

    void expectFailure(const char *status, const char *serverText)
    {
        EXPECT_EQ(m_model->statusMessage(), QString::fromUtf8(status));
        // Stops the helper before the next line reads an empty optional.
        ASSERT_TRUE(m_model->errorMessage().has_value());
        // Looks for a part of the message only, since the server's wording surrounds it. An empty
        // serverText is found in every message, so passing "" checks just that there is an error.
        EXPECT_TRUE(m_model->errorMessage()->contains(QString::fromUtf8(serverText)))
            << m_model->errorMessage()->toStdString();
        EXPECT_FALSE(m_model->isLoading());
    }
};

TEST_F(AppViewModelDatabaseObjects, CreateStripsEveryDefinerFormAndRunsInAQuotedDatabase)
{
    // The backtick in the name forces correct quoting wherever the database is named:
    // quoteIdentifier() has to double it, or the statement would end the identifier early.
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
        // The spaces before CREATE and the line break at the end are deliberate: the definer
        // clause must be found behind leading blanks, and the stored body must still be exactly
        // SELECT 2.
        run(m_model->createRoutineObject(QStringLiteral("  CREATE ") + QString::fromUtf8(c.definer) +
                                             QStringLiteral(" PROCEDURE ") + name + QStringLiteral("() SELECT 2\n"),
                                         Kind::procedure, name, database));
        expectSuccess(("Created procedure " + std::string(c.name)).c_str());
        // Had the clause been sent, the first three cases would show root@localhost here. The
        // expected owner is the connected account in every case.
        EXPECT_EQ(routine(name, database), QStringLiteral("SELECT 2 | ") + testUser()) << c.definer;
    }
    // The view model remains in the database the creates ran in, not in the one it was connected
    // to.
    EXPECT_EQ(m_model->db().currentDatabase(), database);
    m_database.exec(QStringLiteral("DROP DATABASE ") + quoteIdentifier(database));
}

TEST_F(AppViewModelDatabaseObjects, ACreateLandsInItsOwnDatabaseWhileAnotherDatabasesStatementWaitsBehindIt)
{
    TempDatabase other;
    // A QCoro task begins to run when it is called, so the create is already under way when the
    // next line queues a statement for the other database. Calling run() here instead would finish
    // it first and leave nothing to interleave.
    QCoro::Task<> create = m_model->createRoutineObject(QStringLiteral("CREATE PROCEDURE mine() SELECT 3"),
                                                        Kind::procedure, QStringLiteral("mine"), m_database.name());
    QFuture<QueryResult> behind = m_model->db().executeQuery(QStringLiteral("SELECT DATABASE()"), other.name());
    run(std::move(create));
    behind.waitForFinished();
    expectSuccess("Created procedure mine");
    EXPECT_EQ(behind.result().rows.cell(0, 0), other.name());
    EXPECT_EQ(routine(QStringLiteral("mine")), QStringLiteral("SELECT 3 | ") + testUser());
    // The second half of the check: the procedure must exist in its own database and must not have
    // landed in the one the waiting statement asked for.
    EXPECT_EQ(routine(QStringLiteral("mine"), other.name()), QStringLiteral("none"));
}

TEST_F(AppViewModelDatabaseObjects, CreateFailuresShowTheServersMessage)
{
    // A create passes even these texts to the server and shows its answer. DELIMITER is a command
    // of the command-line client, so to the server it is a syntax error. A replace treats such
    // texts differently and refuses them itself.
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

// The objects a replace must keep as their owners made them, each with what
// it does: a `delimiter` word at the start of a body line, backslashes read
// under both modes, every kind of quote and comment.
const KeptObject keptObjects[] = {
    {"f_delimiter", Kind::function, nullptr,
     "CREATE DEFINER=`root`@`localhost` FUNCTION f_delimiter() RETURNS TEXT DETERMINISTIC\n"
     "RETURN (SELECT CONCAT(\ndelimiter ,'b') FROM (SELECT 'a' AS delimiter) AS x)",
     "", "SELECT f_delimiter()", false},
    {"p_delimiter", Kind::procedure, nullptr,
     "CREATE DEFINER=`root`@`localhost` PROCEDURE p_delimiter()\nBEGIN\n  DECLARE delimiter TEXT DEFAULT 'x';\n"
     "  SELECT CONCAT(\ndelimiter ,'y') AS joined;\nEND",
     "", "CALL p_delimiter()", false},
    {"p_path", Kind::procedure, "NO_BACKSLASH_ESCAPES",
     "CREATE DEFINER=`root`@`localhost` PROCEDURE p_path() SELECT HEX('C:\\new\\table\\')", "", "CALL p_path()"},
    {"f_escapes", Kind::function, nullptr,
     "CREATE DEFINER=`root`@`localhost` FUNCTION f_escapes() RETURNS TEXT DETERMINISTIC\n"
     "RETURN HEX('tab:\\t quote:\\' backslash:\\\\ percent:\\%')",
     "", "SELECT f_escapes()"},
    {"p_quotes", Kind::procedure, nullptr,
     "CREATE DEFINER=`root`@`localhost` PROCEDURE p_quotes() -- DEFINER=`x`@`y`\n"
     "/* CREATE DEFINER=`x`@`y` PROCEDURE q() */ SELECT CONCAT('it''s', \"say \"\"hi\"\"\", `c``d`.`e`) # delimiter ;\n"
     "FROM (SELECT 1 AS `e`) AS `c``d`",
     "", "CALL p_quotes()"},
    {"p_ansi", Kind::procedure, "ANSI_QUOTES,NO_BACKSLASH_ESCAPES",
     "CREATE DEFINER=`root`@`localhost` PROCEDURE p_ansi() SELECT 'a\\' AS \"col\"\"x\"", "", "CALL p_ansi()"},
    {"tr_path", Kind::trigger, "NO_BACKSLASH_ESCAPES",
     "CREATE DEFINER=`root`@`localhost` TRIGGER tr_path BEFORE INSERT ON kept FOR EACH ROW\n"
     "SET NEW.s = CONCAT(NEW.s, 'x\\y\\')",
     "DELETE FROM kept; INSERT INTO kept VALUES (1, 'a')", "SELECT HEX(s) FROM kept"},
    // SHOW CREATE writes a comment with backslash escapes in every mode.
    {"p_comment", Kind::procedure, "NO_BACKSLASH_ESCAPES",
     "CREATE DEFINER=`root`@`localhost` PROCEDURE p_comment() COMMENT 'a\\b \\n it''s\n2nd line\r\\' "
     "SELECT 'C:\\'",
     "", "CALL p_comment()"},
    {"f_comment", Kind::function, "NO_BACKSLASH_ESCAPES",
     "CREATE DEFINER=`root`@`localhost` FUNCTION f_comment() RETURNS TEXT DETERMINISTIC COMMENT 'x\\y\\' "
     "RETURN 'z\\'",
     "", "SELECT f_comment()"},
    {"f_comment_escapes", Kind::function, nullptr,
     "CREATE DEFINER=`root`@`localhost` FUNCTION f_comment_escapes() RETURNS INT DETERMINISTIC "
     "COMMENT 'x\\\\y\\n' RETURN 1",
     "", "SELECT f_comment_escapes()"},
    {"ev_comment", Kind::event, "NO_BACKSLASH_ESCAPES",
     "CREATE DEFINER=`root`@`localhost` EVENT ev_comment ON SCHEDULE EVERY 1 DAY DISABLE COMMENT 'C:\\temp\\' "
     "DO INSERT INTO kept VALUES (3, 'C:\\temp\\')",
     "", ""},
    // A statement of the body with a DEFINER clause of its own keeps it.
    {"p_body_definer", Kind::procedure, nullptr,
     "CREATE DEFINER=`root`@`localhost` PROCEDURE p_body_definer()\n"
     "CREATE DEFINER=root@localhost VIEW vv AS SELECT 1 AS one",
     "", ""},
    {"ev_body_definer", Kind::event, nullptr,
     "CREATE DEFINER=`root`@`localhost` EVENT ev_body_definer ON SCHEDULE EVERY 1 DAY DISABLE\n"
     "DO CREATE OR REPLACE DEFINER=root@localhost VIEW ve AS SELECT 2 AS two",
     "", ""},
    {"ev_path", Kind::event, "NO_BACKSLASH_ESCAPES",
     "CREATE DEFINER=`root`@`localhost` EVENT ev_path ON SCHEDULE EVERY 1 DAY DISABLE\n"
     "DO INSERT INTO kept VALUES (2, 'C:\\temp\\')",
     "", ""},
};

// An account without SUPER re-creates each object from the text the editor
// shows: asked first, since the definer would become the account, nothing is
// sent; agreed, the server shows the same definition afterwards (only the
// definer is now the account) and the object does the same.
TEST_F(AppViewModelDatabaseObjects, ReplacingWithTheShownDefinitionKeepsEveryObjectAsItWas)
{
    // Has to exist before the loop, because the server rejects the CREATE of tr_path when its
    // table is missing.
    m_database.exec(QStringLiteral("CREATE TABLE kept (id INT PRIMARY KEY, s TEXT)"));
    std::unique_ptr<AppViewModel> account = accountWithoutSuper();
    StatementLog log;
    // A log of its own on the account's connection, since the statements to be checked are sent by
    // this view model and not by m_model.
    log.attach(account->db());
    // Replacing an object means working under its SQL mode for a while; this value is compared
    // after each round to show that the session got its own mode back.
    const QString modeBefore = sessionMode(*account);
    for (const KeptObject &c : keptObjects) {
        const QString name = QString::fromUtf8(c.name);
        createUnderMode(c.sqlMode, c.create);
        const Shown before = shown(c.kind, name);
        const QString didBefore = behaviour(c);
        // Confirms that the object starts with a foreign definer. Without one there would be no
        // change to ask about, and the checks below would mean nothing.
        ASSERT_EQ(before.definer, QStringLiteral("`root`@`localhost`")) << c.name;

        const QString commentBefore = storedComment(c.kind, name);
        const QString storedBefore = stored(c.kind, name);

        const QString definition = loadDefinition(*account, c.kind, name).text;
        // Cleared after the load, so the log holds only what the first save sends.
        log.clear();
        // Without the last argument the save has not been agreed to. It returns the pending
        // change, from the old definer in backticks to the new one as plain user@host, and reports
        // no error, because being asked is not a failure.
        const std::optional<DefinerChange> asked =
            run(account->updateRoutineObject(object(c.kind, name), definition, m_database.name()));
        EXPECT_EQ(asked, (DefinerChange{QStringLiteral("`root`@`localhost`"), m_account + QStringLiteral("@%")}))
            << c.name;
        EXPECT_EQ(account->errorMessage(), std::nullopt) << c.name;
        EXPECT_EQ(stored(c.kind, name), storedBefore) << c.name;
        for (const QString &sql : log.statements()) {
            EXPECT_FALSE(sql.startsWith(QStringLiteral("CREATE")) || sql.startsWith(QStringLiteral("DROP")))
                << sql.toStdString();
        }

        // The final true is the agreement to the new definer, and the same text is now really
        // saved.
        run(account->updateRoutineObject(object(c.kind, name), definition, m_database.name(), true));

        EXPECT_EQ(account->errorMessage(), std::nullopt) << c.name;
        // The comment is compared separately because stored() would differ now: it contains the
        // definer, which has just changed.
        EXPECT_EQ(storedComment(c.kind, name), commentBefore) << c.name;
        EXPECT_EQ(account->statusMessage(), QStringLiteral("Updated ") + rawValue(c.kind) + u' ' + name);
        const Shown after = shown(c.kind, name);
        EXPECT_EQ(after.withoutDefiner, before.withoutDefiner) << c.name;
        EXPECT_EQ(after.definer, QStringLiteral("`") + m_account + QStringLiteral("`@`%`")) << c.name;
        // Equal text is not enough: a body read under the wrong mode could look alike and still
        // return other bytes, so the object is run again.
        EXPECT_EQ(behaviour(c), didBefore) << c.name;
        EXPECT_EQ(sessionMode(*account), modeBefore) << c.name;
    }
}

// The exported text re-creates each object under its own SQL mode when the
// command-line client replays it in a session of the server's default mode.
TEST_F(AppViewModelDatabaseObjects, AnExportedDefinitionReplaysUnderItsOwnSqlMode)
{
    m_database.exec(QStringLiteral("CREATE TABLE kept (id INT PRIMARY KEY, s TEXT)"));
    QTemporaryDir folder;
    for (const KeptObject &c : keptObjects) {
        if (!c.clientReadsIt)
            continue;
        const QString name = QString::fromUtf8(c.name);
        createUnderMode(c.sqlMode, c.create);
        const Shown before = shown(c.kind, name);
        const QString didBefore = behaviour(c);
        const QString path = folder.filePath(name + QStringLiteral(".sql"));
        // definitionScript() turns the loaded definition into text for the command-line client,
        // and the file lives in a temporary folder that is removed when the test ends.
        writePrivateTextFile(path, definitionScript(loadDefinition(*m_model, c.kind, name)));
        // The object must be gone before the replay, or the checks below could be met by the
        // original instead of the one the script creates.
        m_database.exec(QStringLiteral("DROP ") + rawValue(c.kind).toUpper() + u' ' + quoteIdentifier(name));

        // An empty result means the client reported nothing. The assertion ends the test on a
        // failed replay, as there would be no object left to compare.
        ASSERT_EQ(replayWithClient(TestServers::plainMariaDb(), m_database.name(), path), QString()) << c.name;
        EXPECT_EQ(shown(c.kind, name).withoutDefiner, before.withoutDefiner) << c.name;
        EXPECT_EQ(behaviour(c), didBefore) << c.name;
    }
}

TEST_F(AppViewModelDatabaseObjects, AFailedReplaceLeavesTheOldObjectAsItWas)
{
    // The misspelled SELEC, the unclosed bracket and the unknown column nope are intended: each
    // definition has a readable head, so it gets as far as the server and is rejected there.
    const struct {
        Kind kind;
        const char *name;
        const char *definition;
        const char *serverText;
        const char *outcome;
    } cases[] = {
        {Kind::procedure, "p", "CREATE PROCEDURE p() SELEC 'new body'", "syntax", "The procedure p was not changed."},
        {Kind::function, "fn", "CREATE FUNCTION fn() RETURNS INT DETERMINISTIC RETURN (SELECT", "syntax",
         "The function fn was not changed."},
        {Kind::trigger, "tr", "CREATE TRIGGER tr BEFORE INSERT ON few FOR EACH ROW SET NEW.nope = 1", "nope",
         "The trigger tr was not changed."},
        {Kind::event, "ev", "CREATE EVENT ev ON SCHEDULE EVERY 1 DAY DO SELEC 1", "syntax",
         "The event ev was not changed."},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const Shown before = shown(c.kind, name);
        run(m_model->updateRoutineObject(object(c.kind, name), QString::fromUtf8(c.definition), m_database.name()));
        expectFailure("Update failed", c.serverText);
        // The message has two parts with an empty line between them: what the server said, then a
        // sentence telling the user that the old object is still in place.
        EXPECT_TRUE(m_model->errorMessage()->endsWith(QStringLiteral("\n\n") + QString::fromUtf8(c.outcome)))
            << m_model->errorMessage()->toStdString();
        // Compares whole snapshots, so the definer has to be unchanged as well as the text.
        EXPECT_EQ(shown(c.kind, name), before) << c.definition;
    }
}

// Triggers a, b, c fire in that order: 1 becomes (1 * 10 + 1) * 3.
TEST_F(AppViewModelDatabaseObjects, ReplacingATriggerKeepsItsPlaceInTheFiringOrder)
{
    m_database.exec(QStringLiteral(
        "CREATE TABLE ord (v INT);"
        "CREATE TRIGGER a BEFORE INSERT ON ord FOR EACH ROW SET NEW.v = NEW.v * 10;"
        "CREATE TRIGGER b BEFORE INSERT ON ord FOR EACH ROW SET NEW.v = NEW.v + 1;"
        "CREATE TRIGGER c BEFORE INSERT ON ord FOR EACH ROW SET NEW.v = NEW.v * 3;"
        "CREATE TRIGGER d AFTER INSERT ON ord FOR EACH ROW SET @after = NEW.v"));
    // Empties the table first so that the query finds exactly one row. The three operations do not
    // commute, which makes a lost place visible: with a moved to the end the result would be (1 +
    // 1) * 3 * 10 = 60, with b at the end 1 * 10 * 3 + 1 = 31, instead of 33.
    const auto fired = [&] {
        m_database.exec(QStringLiteral("DELETE FROM ord; INSERT INTO ord VALUES (1)"));
        return m_database.value(QStringLiteral("SELECT v FROM ord"));
    };
    // Limited to BEFORE triggers, because the server numbers the order separately for each timing;
    // d is the only AFTER trigger and would otherwise mix its own position 1 into the list.
    const auto order = [&] {
        return m_database.value(QStringLiteral("SELECT GROUP_CONCAT(TRIGGER_NAME ORDER BY ACTION_ORDER)"
                                               " FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()"
                                               " AND EVENT_OBJECT_TABLE = 'ord' AND ACTION_TIMING = 'BEFORE'"));
    };
    ASSERT_EQ(fired(), QStringLiteral("33"));
    // Covers the first, the middle and the last position, and with d a trigger that has no
    // neighbour of its own timing. Each replace starts from the result of the one before it.
    for (const char *name : {"a", "b", "c", "d"}) {
        const QString trigger = QString::fromUtf8(name);
        run(m_model->updateRoutineObject(object(Kind::trigger, trigger),
                                         loadDefinition(*m_model, Kind::trigger, trigger).text, m_database.name()));
        EXPECT_EQ(m_model->errorMessage(), std::nullopt) << name;
        EXPECT_EQ(order(), QStringLiteral("a,b,c")) << name;
        EXPECT_EQ(fired(), QStringLiteral("33")) << name;
    }
}

TEST_F(AppViewModelDatabaseObjects, ASuccessfulReplaceChangesTheObject)
{
    // The definer written in the new text is not taken over: `other`@`%` is dropped and the
    // replaced procedure's root@localhost stays, as the next check on the routine shows.
    run(m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")),
                                     QStringLiteral("CREATE DEFINER=`other`@`%` PROCEDURE p() SELECT 'new body'"),
                                     m_database.name()));
    expectSuccess("Updated procedure p");
    EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("SELECT 'new body' | root@localhost"));

    // Another name is created as written, under the replaced object's
    // definer; the old object is gone, and the status names the object that
    // was replaced.
    run(m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")),
                                     QStringLiteral("CREATE FUNCTION renamed() RETURNS INT DETERMINISTIC RETURN 7"),
                                     m_database.name()));
    expectSuccess("Updated procedure p");
    EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("none"));
    EXPECT_EQ(routine(QStringLiteral("renamed")), QStringLiteral("RETURN 7 | root@localhost"));
}

// The objects of each kind, made by `definer` (%1) with the name %2 under
// their own sql_mode (nullptr: the server's default).
const struct {
    Kind kind;
    const char *sqlMode;
    // Both placeholders are filled by a single arg() call, so nothing inside the definer can be
    // mistaken for %2.
    const char *create;
} definedObjects[] = {
    {Kind::procedure, nullptr,
     "CREATE DEFINER=%1 PROCEDURE %2() SQL SECURITY DEFINER COMMENT 'runs as its definer'\n"
     "CREATE OR REPLACE DEFINER=`root`@`localhost` VIEW vv AS SELECT 1 AS one"},
    {Kind::procedure, "ANSI_QUOTES,NO_BACKSLASH_ESCAPES",
     "CREATE DEFINER=%1 PROCEDURE %2() COMMENT 'C:\\' SELECT \"c\" FROM (SELECT 'x\\' AS \"c\") AS \"t\""},
    {Kind::function, nullptr,
     "CREATE DEFINER=%1 FUNCTION %2() RETURNS INT DETERMINISTIC RETURN (SELECT COUNT(*) FROM few)"},
    {Kind::trigger, nullptr, "CREATE DEFINER=%1 TRIGGER %2 BEFORE INSERT ON few FOR EACH ROW SET NEW.id = NEW.id + 0"},
    {Kind::event, nullptr,
     "CREATE DEFINER=%1 EVENT %2 ON SCHEDULE EVERY 1 DAY DISABLE COMMENT 'nightly' DO DELETE FROM few WHERE id < 0"},
};

// Saved unchanged, every object keeps its definer (a host with % among
// them) when the saving account may name it: an account with every right,
// one with SET USER alone, and the definer itself. Nobody is asked.
TEST_F(AppViewModelDatabaseObjects, AnUnchangedSaveKeepsTheDefinerTheAccountMayName)
{
    // This account is only named as a definer and never logs in; its host 10.0.% puts a wildcard
    // into the definer that must survive the save unchanged.
    const QString admin = QStringLiteral("vx_adm_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    m_database.exec(QStringLiteral("CREATE USER '%1'@'10.0.%'").arg(admin));
    m_otherAccounts.append(QStringLiteral("'%1'@'10.0.%'").arg(admin));
    // SET USER goes in as a global right. It allows naming other accounts as definers, which the
    // rights on the database alone do not.
    std::unique_ptr<AppViewModel> setUser = accountWithout(QStringLiteral("ALL PRIVILEGES"), QStringLiteral("SET USER"));
    // Needed in addition, since accountWithout() leaves out the right to read routines of other
    // definers, and a definition that cannot be read cannot be saved.
    m_database.exec(QStringLiteral("GRANT SELECT ON mysql.proc TO '%1'@'%'").arg(m_account));
    const QString itself = QStringLiteral("`%1`@`%`").arg(m_account);
    // Each saver and definer pair goes through all entries of definedObjects. The view models are
    // held elsewhere, so the raw pointers stay valid for the whole loop.
    const struct {
        AppViewModel *saver;
        QString definer;
    } cases[] = {
        {m_model.get(), QStringLiteral("`%1`@`10.0.%`").arg(admin)},
        {m_model.get(), QStringLiteral("`root`@`localhost`")},
        {setUser.get(), QStringLiteral("`%1`@`10.0.%`").arg(admin)},
        {setUser.get(), QStringLiteral("`root`@`localhost`")},
        {setUser.get(), itself},
    };
    int round = 0;
    for (const auto &c : cases) {
        for (const auto &made : definedObjects) {
            // The running number keeps names unique over all rounds, as the objects are not
            // dropped in between: o1_procedure to o5_event in the first round, then o6_procedure
            // and so on.
            const QString name = QStringLiteral("o%1_%2").arg(++round).arg(rawValue(made.kind));
            // The converted bytes are a temporary that lives until the call returns;
            // createUnderMode() must not keep the pointer.
            createUnderMode(made.sqlMode, QString::fromUtf8(made.create).arg(c.definer, name).toUtf8().constData());
            // Taken with showCreate() and not shown(), so the definer is part of the text that has
            // to be identical after the save.
            const QString shownBefore = showCreate(made.kind, name);
            const QString storedBefore = stored(made.kind, name);
            // In double quotes under ANSI_QUOTES.
            ASSERT_TRUE(shownBefore.contains(QStringLiteral("DEFINER=") + c.definer) ||
                        shownBefore.contains(QStringLiteral("DEFINER=") + QString(c.definer).replace(u'`', u'"')))
                << shownBefore.toStdString();

            const QString definition = loadDefinition(*c.saver, made.kind, name).text;
            // Saved without the agreement argument on purpose: an empty answer together with the
            // Updated status shows that the save went through without a question.
            const std::optional<DefinerChange> asked =
                run(c.saver->updateRoutineObject(object(made.kind, name), definition, m_database.name()));
            EXPECT_EQ(asked, std::nullopt) << name.toStdString();
            EXPECT_EQ(c.saver->errorMessage(), std::nullopt) << name.toStdString();
            EXPECT_EQ(c.saver->statusMessage(), QStringLiteral("Updated ") + rawValue(made.kind) + u' ' + name);
            EXPECT_EQ(showCreate(made.kind, name), shownBefore) << name.toStdString();
            EXPECT_EQ(stored(made.kind, name), storedBefore) << name.toStdString();
        }
    }
}

// In place, a definition the account may not create changes nothing.
TEST_F(AppViewModelDatabaseObjects, AnInPlaceReplaceTheAccountMayNotRunChangesNothing)
{
    // May read and drop routines but not create them.
    std::unique_ptr<AppViewModel> restricted = accountWithoutSuper(QStringLiteral("SELECT, ALTER ROUTINE"));
    const QString previous = loadDefinition(*restricted, Kind::procedure, QStringLiteral("p")).text;
    // Makes sure this account can read the old body. Otherwise the save below would fail over the
    // withheld definition and not over the missing right to create.
    ASSERT_TRUE(previous.contains(QStringLiteral("'old body'"))) << previous.toStdString();

    // The true answers the question about the definer in advance, so that the save goes on to the
    // CREATE, which is what this account may not do.
    run(restricted->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")),
                                        QStringLiteral("CREATE PROCEDURE p() SELECT 'new body'"), m_database.name(),
                                        true));
    EXPECT_TRUE(restricted->errorMessage().value_or(QString()).endsWith(QStringLiteral("The procedure p was not changed.")));
    EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("SELECT 'old body' AS b | root@localhost"));
}

TEST_F(AppViewModelDatabaseObjects, AReplaceThatCannotReadTheOldDefinitionDropsNothing)
{
    // There is no object to replace here, and the text must not be used to create one either,
    // although it is valid by itself.
    run(m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("missing")),
                                     QStringLiteral("CREATE PROCEDURE missing() SELECT 1"), m_database.name()));
    expectFailure("Update failed", "does not exist");
    EXPECT_EQ(routine(QStringLiteral("missing")), QStringLiteral("none"));

    // The second case names an existing procedure but an unknown database. The p in the fixture's
    // own database must not be touched in its place, hence the check for any DROP in the log and
    // for the old body.
    m_log.clear();
    run(m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")),
                                     QStringLiteral("CREATE PROCEDURE p() SELECT 1"), QStringLiteral("vx_no_such_db")));
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Update failed"));
    EXPECT_TRUE(m_log.containing(QStringLiteral("DROP")).isEmpty());
    EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("SELECT 'old body' AS b | root@localhost"));
}

TEST_F(AppViewModelDatabaseObjects, AConnectionLostAfterTheObjectsModeWasSetLeavesTheOldObject)
{
    // The id of the view model's session, read before the update starts, because that session is
    // the one to be killed in the middle of it.
    const QString id = tabQuery(QStringLiteral("SELECT CONNECTION_ID()")).rows.cell(0, 0);
    // Must be set before the update begins: the log then stops the next statement containing this
    // text, which is the one carrying the new definition, after the earlier steps have run.
    m_log.holdNext(QStringLiteral("'after loss'"));
    QCoro::Task<std::optional<DefinerChange>> update =
        m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")),
                                     QStringLiteral("CREATE PROCEDURE p() SELECT 'after loss'"), m_database.name());
    // Keeps the event loop turning for up to 30 seconds until the statement is held; the coroutine
    // could not advance without it. The kill may only come after this point, or it would hit an
    // earlier step.
    QTRY_VERIFY_WITH_TIMEOUT(m_log.isHolding(), 30000);
    // Sent over another connection, as the session to be killed is busy with the held statement.
    ASSERT_TRUE(admin()->exec(QStringLiteral("KILL ") + id));
    m_log.release();
    run(std::move(update));
    EXPECT_FALSE(m_model->isLoading());
    // The object's mode was set on the lost session only: the definition is
    // never sent on a new session under another mode; the old object stays.
    EXPECT_EQ(m_model->statusMessage(), QStringLiteral("Update failed"));
    EXPECT_TRUE(m_model->errorMessage().value_or(QString()).endsWith(QStringLiteral("The procedure p was not changed.")))
        << m_model->errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(routine(QStringLiteral("p")), QStringLiteral("SELECT 'old body' AS b | root@localhost"));
    // Exactly one entry means that the definition was tried once and was not repeated after a
    // reconnect.
    EXPECT_EQ(m_log.containing(QStringLiteral("'after loss'")).size(), 1);
    // The replace took the loss's report: the next statement runs.
    EXPECT_EQ(tabQuery(QStringLiteral("SELECT 1")).error, std::nullopt);
}

TEST_F(AppViewModelDatabaseObjects, DropsOfEveryKindReportTheirKindWord)
{
    // The counts reach 0 because the fixture creates just one object of each kind. Counting by
    // ROUTINE_TYPE keeps the procedure and the function apart, as both are listed in the same
    // table.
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
    // The event was dropped in the loop, so this second drop must surface the server's error and
    // not pass as done.
    run(m_model->dropRoutineObject(object(Kind::event, QStringLiteral("ev")), m_database.name()));
    expectFailure("Drop failed", "Unknown event");
}

// An account that may run and drop the routines but not read those it did
// not define gets SQL NULL for their definitions: that is no text to show or
// save, and no replace drops what it cannot put back.
TEST_F(AppViewModelDatabaseObjects, ADefinitionTheServerWithholdsIsNeitherShownNorReplaced)
{
    // Made without the extra right on mysql.proc, which is the whole point: the account may drop
    // and create these routines but gets no definition for them.
    std::unique_ptr<AppViewModel> account =
        accountWithout(QStringLiteral("EXECUTE, ALTER ROUTINE, CREATE ROUTINE, SELECT"));
    StatementLog log;
    log.attach(account->db());
    const struct {
        Kind kind;
        const char *name;
        const char *definition;  // the save: the text shown before, then a new one
    } cases[] = {
        {Kind::procedure, "p", "NULL"},
        {Kind::procedure, "p", "CREATE PROCEDURE p() SELECT 'new body'"},
        {Kind::function, "fn", "NULL"},
        {Kind::function, "fn", "CREATE FUNCTION fn() RETURNS INT DETERMINISTIC RETURN 2"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const Shown before = shown(c.kind, name);
        // Built per object, for example: The server did not give the definition of procedure p:
        // this account may not read it. The load and the save must both begin their message with
        // it.
        const QString withheld = QStringLiteral("The server did not give the definition of ") + rawValue(c.kind) +
                                 u' ' + name + QStringLiteral(": this account may not read it");
        // Waited for on the future itself: its error is rethrown there.
        QFuture<DatabaseObjectDefinition> loading = account->db().loadObjectDefinition(object(c.kind, name), m_database.name());
        // result() waits and then throws what the load failed with. If it returns instead, a text
        // was delivered, and the line below records that as a failure.
        try {
            ADD_FAILURE() << "shown as " << loading.result().text.toStdString();
        } catch (const std::exception &error) {
            EXPECT_TRUE(errorDescription(error).startsWith(withheld)) << errorDescription(error).toStdString();
        }
        // Cleared after the load, so that the SHOW CREATE check at the end of the loop judges the
        // save alone.
        log.clear();
        run(account->updateRoutineObject(object(c.kind, name), QString::fromUtf8(c.definition), m_database.name()));
        EXPECT_EQ(account->statusMessage(), QStringLiteral("Update failed"));
        const QString message = account->errorMessage().value_or(QString());
        EXPECT_TRUE(message.startsWith(withheld)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("The ") + rawValue(c.kind) + u' ' + name +
                                     QStringLiteral(" was not changed.")))
            << message.toStdString();
        // Reads only: no DROP, no CREATE, no USE or SET before either.
        for (const QString &sql : log.statements())
            EXPECT_TRUE(sql.startsWith(QStringLiteral("SHOW CREATE "))) << sql.toStdString();
        // Read through m_database, which sees the full definition, so a body lost behind the
        // account's back would be found.
        EXPECT_EQ(shown(c.kind, name), before) << c.definition;
    }
}

// On MariaDB every replace goes in place or creates before it drops: a text
// whose head names no object it can read is refused with nothing sent.
TEST_F(AppViewModelDatabaseObjects, AReplaceWhoseHeadCannotBeReadSendsNothing)
{
    // Four kinds of unreadable head: a client command in front, the text NULL, a statement other
    // than CREATE, and a CREATE that breaks off before the name. The first would be a valid
    // definition if the client's DELIMITER lines were taken away.
    const char *const definitions[] = {
        "DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 'new body'; END$$\nDELIMITER ;",
        "NULL",
        "SELECT 'new body'",
        "CREATE PROCEDURE",
    };
    for (const char *definition : definitions) {
        const Shown before = shown(Kind::procedure, QStringLiteral("p"));
        // Emptied in each round, so that a statement from an earlier definition cannot be counted
        // against this one.
        m_log.clear();
        run(m_model->updateRoutineObject(object(Kind::procedure, QStringLiteral("p")), QString::fromUtf8(definition),
                                         m_database.name()));
        expectFailure("Update failed", "does not begin with a CREATE of a trigger, procedure, function or event");
        EXPECT_TRUE(m_model->errorMessage()->endsWith(QStringLiteral("\n\nThe procedure p was not changed.")));
        EXPECT_EQ(m_log.containing(QStringLiteral("DROP")), QStringList()) << definition;
        // Looks for the body of the new text. Two of the definitions do not contain it; for those
        // the search for DROP and the unchanged snapshot carry the proof.
        EXPECT_EQ(m_log.containing(QStringLiteral("new body")), QStringList()) << definition;
        EXPECT_EQ(shown(Kind::procedure, QStringLiteral("p")), before) << definition;
    }
}

// The server keeps routine and event comments in 3-byte UTF-8 and would
// store an emoji as "?": such a comment is refused before anything is sent,
// in a create and in a replace, naming the character.
TEST_F(AppViewModelDatabaseObjects, ACommentTheServerWouldAlterIsRefusedUnsent)
{
    // The é in this comment takes two bytes in UTF-8 and is therefore accepted, which shows that
    // not every non-ASCII character is refused. The backslash is a plain character in this mode,
    // so the replace below also has to read its new comment under the mode of the object.
    createUnderMode("NO_BACKSLASH_ESCAPES",
                    "CREATE DEFINER=`root`@`localhost` PROCEDURE p_kept() COMMENT 'C:\\ caf\xC3\xA9' SELECT 1");
    // U+1F600 takes four bytes in UTF-8 (F0 9F 98 80), one more than the server's comment columns
    // hold. The message names the first such character only: the comment of ev_new has two of them
    // and must give the same text.
    const QString refusal = QString::fromUtf8("The comment cannot hold \xE2\x80\x9C\xF0\x9F\x98\x80\xE2\x80\x9D (U+1F600): "
                                              "the server keeps comments in 3-byte UTF-8 and would store it as "
                                              "\xE2\x80\x9C?\xE2\x80\x9D.");
    const struct {
        Kind kind;
        const char *name;
        // Chooses the path: true saves over an existing object, false creates a new one. Both have
        // to give the same refusal.
        bool exists;
        const char *definition;
    } cases[] = {
        {Kind::procedure, "p_new", false, "CREATE PROCEDURE p_new() COMMENT 'smile \xF0\x9F\x98\x80' SELECT 1"},
        {Kind::function, "f_new", false,
         "CREATE FUNCTION f_new() RETURNS INT DETERMINISTIC COMMENT '\xF0\x9F\x98\x80' RETURN 1"},
        {Kind::event, "ev_new", false,
         "CREATE EVENT ev_new ON SCHEDULE EVERY 1 DAY DISABLE COMMENT 'x \xF0\x9F\x98\x80 \xF0\x9F\x8D\x95' DO SELECT 1"},
        {Kind::procedure, "p_kept", true, "CREATE PROCEDURE p_kept() COMMENT 'C:\\ \xF0\x9F\x98\x80' SELECT 2"},
        {Kind::event, "ev", true, "CREATE EVENT ev ON SCHEDULE EVERY 1 DAY COMMENT '\xF0\x9F\x98\x80' DO SELECT 2"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // For an object that does not exist yet no row is found; the same result after the attempt
        // shows that it was not created.
        const QString commentBefore = storedComment(c.kind, name);
        const Shown before = c.exists ? shown(c.kind, name) : Shown{};
        m_log.clear();
        if (c.exists)
            run(m_model->updateRoutineObject(object(c.kind, name), QString::fromUtf8(c.definition), m_database.name()));
        else
            run(m_model->createRoutineObject(QString::fromUtf8(c.definition), c.kind, name, m_database.name()));
        // The empty text accepts any message here; the exact wording is checked on the next line,
        // and only at its beginning, as a replace may add its outcome after it.
        expectFailure(c.exists ? "Update failed" : "Create failed", "");
        EXPECT_TRUE(m_model->errorMessage()->startsWith(refusal)) << m_model->errorMessage()->toStdString();
        // Searches for the emoji itself, which is part of every definition in the list, so one
        // search covers creates and replaces of all kinds.
        EXPECT_EQ(m_log.containing(QString::fromUtf8("\xF0\x9F\x98\x80")), QStringList()) << c.name;
        EXPECT_EQ(storedComment(c.kind, name), commentBefore) << c.name;
        if (c.exists) {
            EXPECT_EQ(shown(c.kind, name), before) << c.name;
        }
    }
}

}
