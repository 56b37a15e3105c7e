/*
 * Checks the timer that swaps the shown aphorism and announces it through currentChanged. update
 * takes the connected state and the preference: when both are true the rotation runs, otherwise it
 * stops but keeps its text. Short intervals let the tests see real ticks, and a one-hour interval
 * keeps ticks out where restarts are checked.
 */
#include "app/WisdomRotation.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(WisdomRotation, ShowsAnAphorismAtOnceThenChangesItEachInterval)
{
    WisdomRotation rotation(VexelWisdom::pool(), 30ms);
    QSignalSpy changes(&rotation, &WisdomRotation::currentChanged);
    rotation.update(true, true);
    ASSERT_EQ(changes.size(), 1);
    // The signal's second argument is the fade flag: false for the first text, true for a timed
    // change.
    EXPECT_FALSE(changes.at(0).at(1).toBool()) << "the first aphorism appears without a fade";
    const QString first = rotation.current();
    EXPECT_TRUE(VexelWisdom::pool().contains(first));

    // One change at once plus two ticks of 30 ms make three after about 60 ms; 2000 ms is just the
    // ceiling.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() >= 3; }, 2000));
    EXPECT_TRUE(changes.at(1).at(1).toBool());
    EXPECT_NE(changes.at(1).at(0).toString(), first);
    EXPECT_NE(changes.at(2).at(0).toString(), changes.at(1).at(0).toString());
}

TEST(WisdomRotation, RunsOnlyWhileConnectedWithThePreferenceOn)
{
    WisdomRotation rotation(VexelWisdom::pool(), 20ms);
    QSignalSpy changes(&rotation, &WisdomRotation::currentChanged);
    rotation.update(false, true);
    rotation.update(true, false);
    // Four intervals of 20 ms, long enough for a wrongly started timer to show itself.
    QTest::qWait(80);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_TRUE(rotation.current().isEmpty());
    EXPECT_FALSE(rotation.isRotating());
}

TEST(WisdomRotation, KeepsTheShownAphorismAcrossRestarts)
{
    WisdomRotation rotation(VexelWisdom::pool(), std::chrono::hours(1));
    rotation.update(true, true);
    const QString shown = rotation.current();
    // Attached after the first start, so a count of zero means the restart announced nothing.
    QSignalSpy changes(&rotation, &WisdomRotation::currentChanged);
    rotation.update(true, false);
    EXPECT_FALSE(rotation.isRotating());
    rotation.update(true, true);
    EXPECT_TRUE(rotation.isRotating());
    EXPECT_EQ(rotation.current(), shown);
    EXPECT_EQ(changes.size(), 0) << "the same aphorism stays until the next interval";
    // The same key again does not restart the interval.
    rotation.update(true, true);
    EXPECT_EQ(changes.size(), 0);
}

TEST(WisdomRotation, PoolsOfOneAndNone)
{
    WisdomRotation single({QStringLiteral("only")}, 20ms);
    QSignalSpy singleChanges(&single, &WisdomRotation::currentChanged);
    single.update(true, true);
    // With a single entry a tick still emits, though the text stays the same.
    ASSERT_TRUE(QTest::qWaitFor([&] { return singleChanges.size() >= 2; }, 2000));
    EXPECT_EQ(single.current(), QStringLiteral("only"));

    WisdomRotation empty({}, 20ms);
    empty.update(true, true);
    QTest::qWait(60);
    EXPECT_TRUE(empty.current().isEmpty());
}

}
