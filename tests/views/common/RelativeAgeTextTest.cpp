/*
 * Checks the wording for how far one moment lies from another, in the default style and in short
 * units. Each test passes relativeAgeText the moment to describe and then the moment taken as now;
 * a negative offset lies in the past. The largest unit that fits at least once is named and its
 * count is cut down to a whole number.
 */
#include "views/common/RelativeAgeText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(RelativeAgeText, NamesTheLargestWholeUnitEitherWay)
{
    // A fixed moment in UTC keeps the results independent of the system clock, the local time zone
    // and daylight saving changes.
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 offsetMs;
        const char *expected;
    };
    constexpr qint64 second = 1000;
    constexpr qint64 minute = 60 * second;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    // Counts are cut, not rounded: 999 ms is no whole second and gives "now", and 15 days are 2
    // weeks. A count of one has its own wording for days, weeks, months and years, while seconds,
    // minutes and hours keep the number. Months follow the calendar: 100 days before 15 June is 7
    // March, three whole months back.
    const Case cases[] = {
        {0, "now"},
        {400, "now"},
        {-999, "now"},
        {-30 * second, "30 seconds ago"},
        {-1 * second, "1 second ago"},
        {-minute, "1 minute ago"},
        {-2 * hour, "2 hours ago"},
        {-day, "yesterday"},
        {-3 * day, "3 days ago"},
        {-8 * day, "last week"},
        {-15 * day, "2 weeks ago"},
        {-40 * day, "last month"},
        {-100 * day, "3 months ago"},
        {-400 * day, "last year"},
        {-800 * day, "2 years ago"},
        {day, "tomorrow"},
        {5 * minute, "in 5 minutes"},
        {hour, "in 1 hour"},
        {9 * day, "next week"},
        {370 * day, "next year"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offsetMs);
        EXPECT_EQ(relativeAgeText(now.addMSecs(c.offsetMs), now), QString::fromLatin1(c.expected));
    }
}

TEST(RelativeAgeText, CountsMonthsOnTheCalendar)
{
    // 15 January to 14 February (30 days) is not yet a whole month; to 15
    // February it is. 1 to 29 February 2028 stays within one month.
    const QDateTime january(QDate(2026, 1, 15), QTime(9, 0), Qt::UTC);
    // The 30 days fall short of a calendar month, so weeks are used: 30 / 7 gives 4.
    EXPECT_EQ(relativeAgeText(january, QDateTime(QDate(2026, 2, 14), QTime(9, 0), Qt::UTC)), QStringLiteral("4 weeks ago"));
    EXPECT_EQ(relativeAgeText(january, QDateTime(QDate(2026, 2, 15), QTime(9, 0), Qt::UTC)), QStringLiteral("last month"));
    EXPECT_EQ(relativeAgeText(QDateTime(QDate(2028, 2, 1), QTime(9, 0), Qt::UTC),
                              QDateTime(QDate(2028, 2, 29), QTime(9, 0), Qt::UTC)),
              QStringLiteral("4 weeks ago"));
    // Moments in other zones are compared as the instants they are.
    const QDateTime local = QDateTime(QDate(2026, 3, 1), QTime(11, 0), Qt::OffsetFromUTC, 2 * 3600);
    // 11:00 at two hours ahead of UTC is 09:00 UTC, so the two moments are only half a second
    // apart.
    EXPECT_EQ(relativeAgeText(local, QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0, 500), Qt::UTC)), QStringLiteral("now"));
}

TEST(RelativeAgeText, ShortUnitsAbbreviateAndNeverNameNeighbours)
{
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 offsetMs;
        const char *expected;
    };
    constexpr qint64 second = 1000;
    constexpr qint64 minute = 60 * second;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    // One day stays "1 day ago" where the default style says "yesterday", and days are written out
    // while the other units are shortened. The largest unit takes over as soon as it is full: 59
    // minutes stay minutes, but exactly 7 days become a week.
    const Case cases[] = {
        {0, "now"},
        {-999, "now"},
        {-1 * second, "1 sec. ago"},
        {-45 * second, "45 sec. ago"},
        {-minute, "1 min. ago"},
        {-59 * minute, "59 min. ago"},
        {-hour, "1 hr. ago"},
        {-5 * hour, "5 hr. ago"},
        {-day, "1 day ago"},
        {-3 * day, "3 days ago"},
        {-7 * day, "1 wk. ago"},
        {-15 * day, "2 wk. ago"},
        {-40 * day, "1 mo. ago"},
        {-100 * day, "3 mo. ago"},
        {-400 * day, "1 yr. ago"},
        {-800 * day, "2 yr. ago"},
        {30 * second, "in 30 sec."},
        {5 * minute, "in 5 min."},
        {2 * hour, "in 2 hr."},
        {day, "in 1 day"},
        {2 * day, "in 2 days"},
        {9 * day, "in 1 wk."},
        {70 * day, "in 2 mo."},
        {370 * day, "in 1 yr."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offsetMs);
        EXPECT_EQ(relativeAgeText(now.addMSecs(c.offsetMs), now, RelativeAgeStyle::shortUnits),
                  QString::fromLatin1(c.expected));
    }
}
