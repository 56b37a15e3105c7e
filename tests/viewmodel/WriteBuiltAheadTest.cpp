#include "viewmodel/WriteBuiltAhead.h"

#include <QMutex>

#include <gtest/gtest.h>

// The worker gets the statement built ahead when its session quotes as
// expected, and one built anew with its own quoting when it does not.
TEST(WriteBuiltAhead, SessionThatQuotesOtherwiseGetsItBuiltAnew)
{
    for (const bool expectedMode : {false, true}) {
        QMutex mutex;
        QList<bool> builtWith;
        const DatabaseService::WriteBuilder build = [&](const SQLQuoting &quoting) {
            {
                const QMutexLocker lock(&mutex);
                builtWith.append(quoting.noBackslashEscapes());
            }
            QByteArray literal;
            quoting.appendLiteral(literal, "a\\b");
            return literal;
        };
        const DatabaseService::WriteBuilder ahead = writeBuiltAhead(build, SQLQuoting(expectedMode));
        const QByteArray expected = expectedMode ? "'a\\b'" : "'a\\\\b'";
        EXPECT_EQ(ahead(SQLQuoting(expectedMode)), expected);
        EXPECT_EQ(builtWith, QList<bool>{expectedMode});
        const QByteArray other = expectedMode ? "'a\\\\b'" : "'a\\b'";
        EXPECT_EQ(ahead(SQLQuoting(!expectedMode)), other);
        EXPECT_EQ(builtWith, (QList<bool>{expectedMode, !expectedMode}));
    }
}
