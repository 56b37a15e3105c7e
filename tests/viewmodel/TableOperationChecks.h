#pragma once

#include "ViewModelFixture.h"

#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "viewmodel/AwaitFuture.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// How a table operation ended, as its three outputs tell it.
inline void expectSucceeded(const AppViewModel &model, const QString &status)
{
    EXPECT_EQ(model.statusMessage(), status);
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_FALSE(model.isLoading());
}

// The error holds text (the server's words, say).
inline void expectFailed(const AppViewModel &model, const QString &status, const QString &text)
{
    EXPECT_EQ(model.statusMessage(), status);
    ASSERT_TRUE(model.errorMessage().has_value());
    EXPECT_TRUE(model.errorMessage()->contains(text)) << model.errorMessage()->toStdString();
    EXPECT_FALSE(model.isLoading());
}

// Opens item in mode and waits for what opening starts behind it (the full
// page after a preview, the structure preload), so that spies set up
// afterwards see only what the operation under test does.
inline void openSettled(AppViewModel &model, const SidebarItem &item, ContentTab mode)
{
    model.storeActiveTab(mode);
    QCoro::waitFor(model.selectSidebarItem(item));
    QCoro::waitFor(model.loadTableStructure(item));
    if (mode == ContentTab::content)
        QCoro::waitFor(model.loadTableContent(item, 0, false));
}

// A throwaway account with all privileges on the server. Once locked, its
// connection is killed, so the service's reconnect before the next statement
// really fails: nothing is sent any more. Dropped again at the end.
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
        QFuture<QueryResult> asked = model.db().executeQuery(QStringLiteral("SELECT CONNECTION_ID()"));
        const QueryResult id = QCoro::waitFor(awaitFuture(std::move(asked)));
        TestConnection admin(TestServers::plainMariaDb());
        ASSERT_TRUE(admin.exec(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT LOCK").arg(m_user)));
        ASSERT_TRUE(admin.exec(QStringLiteral("KILL ") + id.rows.cell(0, 0)));
    }

private:
    TempDatabase &m_database;
    QString m_user;
};
