#pragma once

// Qt Test's checks report to Qt Test's own logger, which never runs under
// GoogleTest: a failed QVERIFY or a timed-out QTRY_* just returned from the
// test, which then passed. This header is included ahead of every test source
// and turns them into GoogleTest assertions. It includes Qt Test first so a
// later #include <QTest> cannot bring the originals back.

#include <QtTest/qtestcase.h>

#include <gtest/gtest.h>

#undef QVERIFY
#undef QCOMPARE
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE

#define QVERIFY(statement) ASSERT_TRUE(statement) << #statement
#define QCOMPARE(actual, expected) ASSERT_EQ(actual, expected)

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                               \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return static_cast<bool>(expr); }, timeout))          \
        << "still false after " << (timeout) << " ms: " #expr
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                  \
    do {                                                                                      \
        (void)QTest::qWaitFor([&]() { return (actual) == (expected); }, timeout);             \
        ASSERT_EQ(actual, expected) << "after waiting up to " << (timeout) << " ms";          \
    } while (false)
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
