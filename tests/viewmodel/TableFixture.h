#pragma once

#include "ViewModelFixture.h"

#include "support/TempDatabase.h"
#include "support/TestConnection.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <memory>

// Every statement a service sends, as its observer saw it. Optionally holds
// the first (or a later) statement that contains a given text on the worker,
// before it is sent, until release() (to hold a load at a known point
// without a lock).
class StatementLog {
public:
    void attach(DatabaseService &service)
    {
        std::shared_ptr<State> state = m_state;
        service.setStatementObserver([state](const QString &sql) {
            bool hold = false;
            {
                const QMutexLocker lock(&state->mutex);
                state->statements.append(sql);
                if (!state->holdText.isEmpty() && sql.contains(state->holdText) && state->passBeforeHold-- == 0) {
                    state->holdText.clear();
                    hold = true;
                }
            }
            if (hold) {
                state->held = true;
                state->release.acquire();
            }
        });
    }

    QStringList statements() const
    {
        const QMutexLocker lock(&m_state->mutex);
        return m_state->statements;
    }
    // The statements that contain text.
    QStringList containing(const QString &text) const { return statements().filter(text); }
    void clear()
    {
        const QMutexLocker lock(&m_state->mutex);
        m_state->statements.clear();
    }

    // Holds the next statement that contains text, after letting pass
    // the first `pass` of them.
    void holdNext(const QString &text, int pass = 0)
    {
        const QMutexLocker lock(&m_state->mutex);
        m_state->holdText = text;
        m_state->passBeforeHold = pass;
    }
    bool isHolding() const { return m_state->held; }
    void release()
    {
        m_state->held = false;
        m_state->release.release();
    }

private:
    struct State {
        QMutex mutex;
        QStringList statements;
        QString holdText;
        int passBeforeHold = 0;
        std::atomic<bool> held = false;
        QSemaphore release;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A connected view model over a fresh database with the tables a table page
// meets: `t` (150 rows: primary key, unique code, nullable note), `few`
// (10 rows), `one` (one column), `bin` (BINARY(16) key and a BLOB) and the
// view `v` over `t`.
class TableFixture : public ViewModelFixture {
protected:
    void SetUp() override
    {
        m_database.exec(QStringLiteral(
            "CREATE TABLE t (id INT PRIMARY KEY, code VARCHAR(20) NOT NULL UNIQUE, note VARCHAR(40) NULL);"
            "INSERT INTO t SELECT seq, CONCAT('c', seq), IF(seq % 3 = 0, NULL, CONCAT('note ', seq))"
            " FROM seq_1_to_150;"
            "CREATE TABLE few (id INT PRIMARY KEY); INSERT INTO few SELECT seq FROM seq_1_to_10;"
            "CREATE TABLE one (only_column INT);"
            "CREATE TABLE bin (k BINARY(16) PRIMARY KEY, data BLOB NULL);"
            "INSERT INTO bin VALUES (UNHEX('000102030405060708090A0B0C0D0E0F'), REPEAT('x', 1000)),"
            " (UNHEX('FF0102030405060708090A0B0C0D0E0F'), NULL);"
            "CREATE VIEW v AS SELECT id, note FROM t"));
        m_model = newViewModel();
        run(m_model->connect(serverConnection(m_database.name())));
        ASSERT_TRUE(m_model->isConnected());
        m_log.attach(m_model->db());
    }

    void TearDown() override
    {
        // Never leave the worker waiting on a held statement.
        if (m_log.isHolding())
            m_log.release();
    }

    SidebarItem table(const QString &name) const { return SidebarItem{m_database.name(), name, SidebarItem::Kind::table}; }
    SidebarItem view(const QString &name) const { return SidebarItem{m_database.name(), name, SidebarItem::Kind::view}; }
    QString qualified(const QString &name) const { return m_database.name() + u'.' + name; }

    void setPageSize(const QVariant &size) { m_preferences.preferences().setValue(QStringLiteral("preferences.tablePageSize"), size); }

    // A second connection, in the fixture's database.
    std::unique_ptr<TestConnection> admin()
    {
        auto connection = std::make_unique<TestConnection>(TestServers::plainMariaDb());
        EXPECT_TRUE(connection->selectDatabase(m_database.name())) << connection->error().toStdString();
        return connection;
    }

    // Selects the database and waits for the USE that the selection queues:
    // a database whose lists are already known is selected before its USE
    // has gone, and a log cleared then would still see it.
    void selectDatabaseSettled(const QString &name)
    {
        run(m_model->selectDatabase(name));
        m_model->db().selectDatabase(name).waitForFinished();
    }

    // A statement on the view model's own connection.
    QueryResult tabQuery(const QString &sql)
    {
        QFuture<QueryResult> result = m_model->db().executeQuery(sql);
        result.waitForFinished();
        return result.result();
    }
    void setNoBackslashEscapes(bool on)
    {
        tabQuery(on ? QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")
                    : QStringLiteral("SET SESSION sql_mode = REPLACE(@@sql_mode, 'NO_BACKSLASH_ESCAPES', '')"));
        ASSERT_EQ(m_model->db().sqlQuoting().noBackslashEscapes(), on);
    }
    // The second cell of the first row (SHOW STATUS, SHOW VARIABLES).
    QString sessionValue(const QString &sql)
    {
        const QueryResult result = tabQuery(sql);
        return result.rows.rowCount() > 0 ? result.rows.cell(0, 1) : QString();
    }
    void expectSuccess(const char *status)
    {
        EXPECT_EQ(m_model->errorMessage(), std::nullopt);
        EXPECT_EQ(m_model->statusMessage(), QString::fromUtf8(status));
        EXPECT_FALSE(m_model->isLoading());
    }

    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_model;
    StatementLog m_log;
};
