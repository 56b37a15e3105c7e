/*
 * Checks that the comparison reads digit runs as numbers and ignores case, both under the C locale
 * and under US English. The default locale is switched in the loop and put back at the end.
 */
#include "model/TextComparison.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(LocalizedStandardCompare, OrdersDigitRunsByValueWithoutCaseInEveryLocale)
{
    const QLocale before;
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        const struct {
            QString smaller;
            QString larger;
        } cases[] = {
            {"9", "10"},
            {"10", "A2"},
            {"9", "A2"},
            {"file2", "file10"},
            {"a", "B"},
            {"b", "C"},
            {"99", "1234567890123456789012345"},
            {"1234567890123456789012345", "1234567890123456789012346"},
            {"x9y", "x10a"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE((c.smaller + " < " + c.larger).toStdString());
            EXPECT_LT(localizedStandardCompare(c.smaller, c.larger), 0);
            // The swapped call must give the opposite sign, which sorting relies on.
            EXPECT_GT(localizedStandardCompare(c.larger, c.smaller), 0);
        }
        EXPECT_EQ(localizedStandardCompare(QStringLiteral("Abc"), QStringLiteral("aBC")), 0);
        EXPECT_EQ(localizedStandardCompare(QString(), QString()), 0);
        EXPECT_LT(localizedStandardCompare(QString(), QStringLiteral("a")), 0);

        // Text order would put "10" before "9"; by value the result is 9, 10, A2.
        QStringList cells{"10", "9", "A2"};
        std::stable_sort(cells.begin(), cells.end(),
                         [](const QString &a, const QString &b) { return localizedStandardCompare(a, b) < 0; });
        EXPECT_EQ(cells, (QStringList{"9", "10", "A2"}));
    }
    QLocale::setDefault(before);
}

}
