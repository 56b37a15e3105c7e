#pragma once

#include "support/ServerSessions.h"
#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/AwaitFuture.h"
#include "support/TaskWait.h"

#include <QCoroTask>
#include <QUuid>

#include <gtest/gtest.h>

// The id of the view model's session on the server, asked over it.
inline QString sessionOf(AppViewModel &model)
{
    QFuture<QueryResult> asked = model.db().executeQuery(QStringLiteral("SELECT CONNECTION_ID()"));
    const QueryResult id = waitForTask(awaitFuture(std::move(asked)));
    EXPECT_EQ(id.rows.rowCount(), 1) << id.error.value_or(QString()).toStdString();
    return id.rows.rowCount() == 1 ? id.rows.cell(0, 0) : QString();
}

// Ends the session from a second connection, as a server restart does, and
// waits until the server has dropped it.
inline void killSession(const QString &session)
{
    TestConnection admin(TestServers::plainMariaDb());
    killConnection(admin, session);
}

// A throwaway account with all privileges on the server. Once locked, its
// connection is killed, so the service's reconnect before the next statement
// really fails: nothing is sent any more, as while a restarting server is
// not back. Dropped again at the end.
class LockableAccount {
public:
    explicit LockableAccount(TempDatabase &database)
        : m_database(database)
        , m_user(QStringLiteral("vx_lock_") + QUuid::createUuid().toString(QUuid::Id128).left(8))
    {
        m_database.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'lockpw'; GRANT ALL ON *.* TO '%1'@'%'")
                            .arg(m_user));
    }
    ~LockableAccount() { m_database.exec(QStringLiteral("DROP USER '%1'@'%'").arg(m_user)); }

    SavedConnection connection(SavedConnection connection) const
    {
        connection.user = m_user;
        connection.password = QStringLiteral("lockpw");
        return connection;
    }

    void lock(AppViewModel &model)
    {
        const QString session = sessionOf(model);
        alter(QStringLiteral("LOCK"));
        killSession(session);
    }

    void unlock() { alter(QStringLiteral("UNLOCK")); }

private:
    void alter(const QString &state)
    {
        TestConnection admin(TestServers::plainMariaDb());
        ASSERT_TRUE(admin.exec(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT %2").arg(m_user, state)))
            << admin.error().toStdString();
    }

    TempDatabase &m_database;
    QString m_user;
};
