/*
 * Watches and ends server sessions by polling information_schema.PROCESSLIST over an admin
 * connection. Each wait goes through one polling helper, which looks for either some matching row
 * or none.
 */
#include "support/ServerSessions.h"

#include "service/SQLQuoting.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// Polls the process list until check holds for the count of matching rows.
bool waitForProcessCount(TestConnection &admin, const QString &condition, bool wantNone)
{
    // 300 tries 10 ms apart make about three seconds, plus the time of the queries.
    for (int i = 0; i < 300; ++i) {
        const QString count = admin.value(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ") + condition);
        if ((count == QStringLiteral("0")) == wantNone)
            return true;
        QThread::msleep(10);
    }
    return false;
}

}

void killConnection(TestConnection &admin, const QString &id)
{
    ASSERT_TRUE(admin.exec(QStringLiteral("KILL CONNECTION %1").arg(id))) << admin.error().toStdString();
    // KILL only marks the session, so its row is awaited until it is gone.
    EXPECT_TRUE(waitForProcessCount(admin, QStringLiteral("ID = %1").arg(id), true))
        << "connection " << id.toStdString() << " was not dropped";
}

bool waitForProcess(TestConnection &admin, const QString &condition)
{
    return waitForProcessCount(admin, condition, false);
}

QString inThisDatabase(const QString &condition)
{
    // The parentheses keep an OR in the condition from escaping the limits added here. The asking
    // session is left out because its own query text contains the condition.
    return QStringLiteral("(%1) AND DB = DATABASE() AND ID <> CONNECTION_ID()").arg(condition);
}

void waitUntilRunning(TestConnection &admin, const QString &sql)
{
    // INFO must equal the whole statement, so the polling query, which merely quotes it, does not
    // match itself.
    const QString condition = QStringLiteral("INFO = '%1'").arg(SQLQuoting().escaped(sql));
    EXPECT_TRUE(waitForProcessCount(admin, condition, false)) << "statement never started";
}
