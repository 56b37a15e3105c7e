#include "app/VexelWisdom.h"

#include <QSet>

#include <gtest/gtest.h>

#include <deque>

namespace {

VexelWisdom::RandomSource scripted(std::deque<quint32> values)
{
    return [values = std::move(values)]() mutable {
        const quint32 value = values.front();
        values.pop_front();
        return value;
    };
}

TEST(VexelWisdom, PoolHoldsSixteenDistinctAphorismsWithBackticksKept)
{
    const QStringList &pool = VexelWisdom::pool();
    ASSERT_EQ(pool.size(), 16);
    EXPECT_EQ(QSet<QString>(pool.begin(), pool.end()).size(), 16);
    EXPECT_EQ(pool.at(6), QStringLiteral("Friends do not let friends `DELETE` without `WHERE`."));
}

TEST(VexelWisdom, RandomIndexRejectsTheBiasedLowValues)
{
    // 2^32 mod 15 is 1: a raw 0 would make index 0 likelier, so it is drawn again.
    EXPECT_EQ(VexelWisdom::randomIndex(15, scripted({0, 17})), 2u);
    // 2^32 mod 10 is 6: raw values 0..5 are rejected.
    EXPECT_EQ(VexelWisdom::randomIndex(10, scripted({0, 5, 6})), 6u);
    EXPECT_EQ(VexelWisdom::randomIndex(10, scripted({0xFFFFFFFFu})), 5u);
    // A power of two has no biased values.
    EXPECT_EQ(VexelWisdom::randomIndex(16, scripted({0})), 0u);
    EXPECT_EQ(VexelWisdom::randomIndex(1, scripted({12345})), 0u);
}

TEST(VexelWisdom, NextAphorismNeverRepeatsTheShownOneAndReachesEveryOther)
{
    const QStringList &pool = VexelWisdom::pool();
    QString current = pool.first();
    QHash<QString, int> seen;
    for (int i = 0; i < 3000; ++i) {
        const QString next = VexelWisdom::nextAphorism(pool, current);
        ASSERT_NE(next, current);
        ASSERT_TRUE(pool.contains(next));
        ++seen[next];
        current = next;
    }
    EXPECT_EQ(seen.size(), 16);
}

TEST(VexelWisdom, DrawsFromWhatThePoolOffers)
{
    EXPECT_EQ(VexelWisdom::randomEntry({}), QString());
    EXPECT_EQ(VexelWisdom::nextAphorism({}, QStringLiteral("x")), QString());
    // Every entry equals the shown one: any entry of the whole pool.
    EXPECT_EQ(VexelWisdom::nextAphorism({QStringLiteral("only")}, QStringLiteral("only")), QStringLiteral("only"));
    // The candidates keep pool order: index 1 of {b, c} is c.
    EXPECT_EQ(VexelWisdom::nextAphorism({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                        QStringLiteral("a"), scripted({1})),
              QStringLiteral("c"));
}

}
