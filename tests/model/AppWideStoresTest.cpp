/*
 * Checks that two running copies of the program that share one preferences file keep each other's
 * records, and that the file is closed to other users. The test program starts itself a second
 * time, limited to one disabled test, and passes the file's path in an environment variable. The
 * order matters: the parent reads its lists, the child writes, and then the parent adds its own.
 */
#include "model/SavedConnectionStore.h"
#include "model/SavedQueryStore.h"
#include "support/TempPreferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QStringList connectionNames(const SavedConnectionStore &store)
{
    QStringList names;
    for (const SavedConnection &connection : store.loadSavedConnections())
        names << connection.name;
    return names;
}

QStringList queryNames(const SavedQueryStore &store)
{
    QStringList names;
    for (const SavedQuery &query : store.load())
        names << query.name;
    return names;
}

// Adds a connection and a saved query named `name`.
void addRecords(SavedConnectionStore &connections, SavedQueryStore &queries, const QString &name)
{
    SavedConnection connection;
    connection.name = name;
    connections.saveConnection(connection);
    SavedQuery query;
    query.name = name;
    queries.modify([&](QList<SavedQuery> &records) { records.append(query); });
}

}

// Run only as the second copy of the program in
// TwoRunningCopiesKeepEachOthersChanges.
TEST(AppWideStores, DISABLED_SecondCopyAddsItsRecords)
{
    Preferences preferences(qEnvironmentVariable("SQLVEXEL_SECOND_COPY_PREFERENCES"));
    SavedConnectionStore connections(preferences);
    SavedQueryStore queries(preferences);
    addRecords(connections, queries, QStringLiteral("second"));
}

TEST(AppWideStores, TwoRunningCopiesKeepEachOthersChanges)
{
    TempPreferences temp;
    SavedConnectionStore connections(temp.preferences());
    SavedQueryStore queries(temp.preferences());
    // Both lists read (empty) before the other copy writes.
    ASSERT_TRUE(connectionNames(connections).isEmpty());
    ASSERT_TRUE(queryNames(queries).isEmpty());

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SQLVEXEL_SECOND_COPY_PREFERENCES"), temp.filePath());
    second.setProcessEnvironment(environment);
    // Disabled tests need the first flag to run at all. The filter holds the child to that one
    // test, so it does not start further copies.
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=AppWideStores.DISABLED_SecondCopyAddsItsRecords")});
    ASSERT_TRUE(second.waitForFinished(60000));
    ASSERT_EQ(second.exitCode(), 0) << second.readAll().toStdString();

    // These stores last read empty lists. Saving from those lists would drop "second", so each
    // change has to start from what the file holds now.
    addRecords(connections, queries, QStringLiteral("first"));
    EXPECT_EQ(connectionNames(connections), (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_EQ(queryNames(queries), (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    // Opening the preferences anew shows that the merged lists reached the file and were not just
    // in memory.
    Preferences &restarted = temp.reopen();
    EXPECT_EQ(connectionNames(SavedConnectionStore(restarted)),
              (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_EQ(queryNames(SavedQueryStore(restarted)), (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
}

TEST(AppWideStores, PreferencesFileIsPrivate)
{
    TempPreferences temp;
    // Writing a value first gives the test a file to look at.
    temp.preferences().setValue(QStringLiteral("k"), 1);
    EXPECT_EQ(QFile::permissions(temp.filePath()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}
