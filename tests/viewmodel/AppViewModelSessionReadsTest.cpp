// What the user's statements read of their session (FOUND_ROWS(),
// ROW_COUNT(), LAST_INSERT_ID(), the warnings) held against the mariadb
// command-line client running the same statements: nothing the app sends
// between two statements of the user's may change it.
#include "ViewModelFixture.h"

#include "support/ClientOptionFile.h"
#include "support/TempDatabase.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

const QString setUp = QStringLiteral(
    "CREATE TABLE t (id INT PRIMARY KEY, v INT);"
    "INSERT INTO t VALUES (1,0),(2,0),(3,0),(4,0),(5,0);"
    "CREATE TABLE a (id INT AUTO_INCREMENT PRIMARY KEY, v INT);"
    "INSERT INTO a (v) VALUES (0),(0),(0);"
    // A function the look-up for stored code reaches.
    "CREATE FUNCTION twice(x INT) RETURNS INT DETERMINISTIC RETURN x * 2");

// A statement that sets what the next one reads; %1 is where the tables
// are, "" when a database is selected, and %2 the database. One that begins
// with "!" fails.
struct SessionRead {
    QString sets;
    QString reads;
};

const QList<SessionRead> sessionReads{
    {QStringLiteral("SELECT SQL_CALC_FOUND_ROWS id FROM %1t LIMIT 1"), QStringLiteral("SELECT FOUND_ROWS()")},
    {QStringLiteral("SELECT SQL_CALC_FOUND_ROWS %1twice(id) FROM %1t LIMIT 2"), QStringLiteral("SELECT FOUND_ROWS()")},
    {QStringLiteral("UPDATE %1t SET v = v + 1"), QStringLiteral("SELECT ROW_COUNT()")},
    {QStringLiteral("UPDATE %1t SET v = %1twice(v) WHERE id < 4"), QStringLiteral("SELECT ROW_COUNT()")},
    {QStringLiteral("DELETE FROM %1t WHERE id > 3"), QStringLiteral("SELECT ROW_COUNT()")},
    {QStringLiteral("INSERT INTO %1a (v) VALUES (7), (8)"), QStringLiteral("SELECT LAST_INSERT_ID(), ROW_COUNT()")},
    {QStringLiteral("SELECT LAST_INSERT_ID(42)"), QStringLiteral("SELECT LAST_INSERT_ID()")},
    {QStringLiteral("SELECT 'x' + 0 FROM %1t WHERE id = 1"), QStringLiteral("SELECT @@warning_count")},
    {QStringLiteral("SELECT 'y' + 0, %1twice(1) FROM %1t WHERE id = 1"), QStringLiteral("SHOW WARNINGS")},
    // A statement that failed: the app reads the session's flags after it.
    {QStringLiteral("!INSERT INTO %1t VALUES ('x', 1)"), QStringLiteral("SELECT ROW_COUNT()")},
    {QStringLiteral("!INSERT INTO %1t VALUES ('x', 1)"), QStringLiteral("SELECT @@error_count, @@warning_count")},
    {QStringLiteral("!SELECT SQL_CALC_FOUND_ROWS id FROM %1t LIMIT 1; SELECT nope"), QStringLiteral("SELECT FOUND_ROWS()")},
    {QStringLiteral("!UPDATE %1t SET v = 3; SELECT nope"), QStringLiteral("SELECT ROW_COUNT()")},
    // A USE of the user's: the app asks where the session stands after it.
    {QStringLiteral("UPDATE %1t SET v = 2; USE %2"), QStringLiteral("SELECT ROW_COUNT()")},
    {QStringLiteral("SELECT 'z' + 0 FROM %1t WHERE id = 1; USE %2"), QStringLiteral("SELECT @@warning_count")},
};

// The last row the client prints for the script, its cells joined by tabs.
QString clientLastRow(const QString &script, const QString &database)
{
    const ClientOptionFile options(TestServers::plainMariaDb());
    QStringList arguments{options.argument(), QStringLiteral("--batch"), QStringLiteral("--skip-column-names"),
                          QStringLiteral("--force")};
    if (!database.isEmpty())
        arguments.append(database);
    QProcess client;
    // Given on its input, so a failed statement does not end the script.
    client.start(QStandardPaths::findExecutable(QStringLiteral("mariadb")), arguments);
    client.write(script.toUtf8());
    client.closeWriteChannel();
    if (!client.waitForFinished(60'000))
        return QStringLiteral("<client failed: %1>").arg(QString::fromUtf8(client.readAllStandardError()));
    const QStringList lines = QString::fromUtf8(client.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return lines.value(lines.size() - 1);
}

}

class AppViewModelSessionReads : public ViewModelFixture {
protected:
    // The user's statement through the query run path; its last row as the
    // client prints it.
    QString lastRowOfRun(const QString &sql)
    {
        run(m_model->runQuery(sql));
        const QueryTab &tab = m_model->queryTabs().at(*m_model->selectedQueryTabIndex());
        if (!tab.result || tab.result->error)
            return QStringLiteral("<failed: %1>").arg(tab.result ? tab.result->error.value_or(QString()) : QString());
        if (tab.result->rows.rowCount() == 0)
            return QString();
        return tab.result->rows.row(tab.result->rows.rowCount() - 1).join(u'\t');
    }

    void compareWithClient(bool databaseSelected)
    {
        for (const SessionRead &read : sessionReads) {
            // Each side on its own copy, as the statements change rows.
            TempDatabase ours;
            TempDatabase theirs;
            ours.exec(setUp);
            theirs.exec(setUp);
            m_model = newViewModel();
            run(m_model->connect(serverConnection(databaseSelected ? ours.name() : QString())));
            ASSERT_TRUE(m_model->isConnected());
            const auto filled = [&](QString text, const TempDatabase &temp) {
                const QString where = databaseSelected ? QString() : u'`' + temp.name() + QStringLiteral("`.");
                return text.replace(QStringLiteral("%1"), where).replace(QStringLiteral("%2"), temp.name());
            };
            const bool fails = read.sets.startsWith(u'!');
            const QString sets = read.sets.mid(fails ? 1 : 0);
            SCOPED_TRACE((read.sets + QStringLiteral("; ") + read.reads).toStdString());
            EXPECT_EQ(lastRowOfRun(filled(sets, ours)).startsWith(u"<failed"), fails);
            const QString clientRow = clientLastRow(filled(sets, theirs) + u';' + filled(read.reads, theirs) + u';',
                                                    databaseSelected ? theirs.name() : QString());
            EXPECT_EQ(lastRowOfRun(filled(read.reads, ours)), clientRow);
        }
    }

    std::unique_ptr<AppViewModel> m_model;
};

TEST_F(AppViewModelSessionReads, TheUsersStatementReadsWhatItsLastStatementLeftWithADatabaseSelected)
{
    compareWithClient(true);
}

TEST_F(AppViewModelSessionReads, TheUsersStatementReadsWhatItsLastStatementLeftWithNoDatabaseSelected)
{
    compareWithClient(false);
}
