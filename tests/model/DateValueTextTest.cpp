/*
 * Checks the conversion between the text of a date or time column and the reading a picker shows.
 * The column type's base name gives a DateKind, the kind decides which text is accepted, and the
 * parsed fields and fraction are written back by the pattern of the same kind. Tables of cases
 * cover the type names and the strict and lenient parsers, followed by tests of the writer. The
 * last suite sends text through both directions under several time zones, since a reading is a
 * wall clock value that must never be shifted.
 */
#include "model/ColumnTypeName.h"
#include "model/DateValueText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <ctime>

namespace {

struct TypeCase {
    const char16_t *type;
    DateKind kind;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// TypeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TypeCase &c, std::ostream *os)
{
    *os << testLabel(QString::fromUtf16(c.type));
}


class DateKindOfColumnType : public ::testing::TestWithParam<TypeCase> {};

// The three predicates are checked against the same kind, so at most one of them may be true for a
// type, and none for DateKind::none.
TEST_P(DateKindOfColumnType, FollowsTheBaseNameInAnyCase)
{
    const TypeCase &c = GetParam();
    const QString type = QString::fromUtf16(c.type);
    EXPECT_EQ(dateKindOfColumnType(type), c.kind) << type.toStdString();
    EXPECT_EQ(isDateTimeColumnType(type), c.kind == DateKind::dateAndTime) << type.toStdString();
    EXPECT_EQ(isDateOnlyColumnType(type), c.kind == DateKind::dateOnly) << type.toStdString();
    EXPECT_EQ(isTimeOnlyColumnType(type), c.kind == DateKind::timeOnly) << type.toStdString();
}

// Several types contain "date" or "time" somewhere after the base name, so a search through the
// whole text would fail here. For example, "timestamp(6) on update current_timestamp()" must give
// dateAndTime from "timestamp" alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateKindOfColumnType,
    ::testing::Values(TypeCase{u"DATE", DateKind::dateOnly}, TypeCase{u"date", DateKind::dateOnly},
                      TypeCase{u"Date", DateKind::dateOnly}, TypeCase{u"datetime", DateKind::dateAndTime},
                      TypeCase{u"DATETIME(6)", DateKind::dateAndTime},
                      TypeCase{u"timestamp", DateKind::dateAndTime}, TypeCase{u"time", DateKind::timeOnly},
                      TypeCase{u"TIME(3)", DateKind::timeOnly}, TypeCase{u"year", DateKind::none},
                      TypeCase{u"varchar(10)", DateKind::none}, TypeCase{u"", DateKind::none},
                      // Members of ENUM and SET types are no date kind.
                      TypeCase{u"enum('update','date')", DateKind::none},
                      TypeCase{u"set('timestamp')", DateKind::none},
                      TypeCase{u"enum('day','night time')", DateKind::none},
                      TypeCase{u"time with time zone", DateKind::timeOnly},
                      TypeCase{u"timestamp with time zone", DateKind::dateAndTime},
                      TypeCase{u"timestamp(6) on update current_timestamp()", DateKind::dateAndTime}), PrintedCaseName());

TEST(ColumnTypeName, IsTheLowerCasedTextUpToTheFirstParenthesisOrBlank)
{
    EXPECT_EQ(columnTypeBaseName(u"DATETIME(6)"), QStringLiteral("datetime"));
    EXPECT_EQ(columnTypeBaseName(u"int unsigned"), QStringLiteral("int"));
    // The parenthesis comes before the blank here, so the cut is made at whichever of the two
    // appears first.
    EXPECT_EQ(columnTypeBaseName(u"enum('a b')"), QStringLiteral("enum"));
    EXPECT_EQ(columnTypeBaseName(u""), QString());
}

// One text read as one column type, with the result expected from each parser. In the table the
// two differ just for times without seconds, such as "14:07".
struct ParseCase {
    const char16_t *text;
    const char16_t *type;
    const char16_t *strict;   // the reading written back, or nullptr for no date
    const char16_t *lenient;
};

// The type is part of the label because the same text is tried with several types: "2024-03-05"
// appears with both datetime and varchar(10).
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << testLabel(QString::fromUtf16(c.text) + u'_' + QString::fromUtf16(c.type));
}


class DateTextParse : public ::testing::TestWithParam<ParseCase> {};

// Turns a reading into text so that both parsers can be compared with the table. The fraction is
// appended exactly as kept, so "500000" and "5" count as different results.
QString readingText(const std::optional<DateReading> &reading)
{
    if (!reading)
        return QStringLiteral("no date");
    // The full pattern is used for every kind, which also checks the filled-in parts: midnight for
    // a date, and 2000-01-01 for a time.
    const QString fields = reading->fields.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return reading->fraction.isEmpty() ? fields : fields + u'.' + reading->fraction;
}

// Must use the same "no date" text as readingText, or every rejected case would fail.
QString expectedText(const char16_t *expected)
{
    return expected ? QString::fromUtf16(expected) : QStringLiteral("no date");
}

TEST_P(DateTextParse, ReadsOnlyWhatAPickerShowsWholeStrictlyAndWithoutSecondsLeniently)
{
    const ParseCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    const QString type = QString::fromUtf16(c.type);
    EXPECT_EQ(readingText(dateFromColumnText(text, type)), expectedText(c.strict)) << text.toStdString();
    EXPECT_EQ(readingText(lenientDateFromColumnText(text, type)), expectedText(c.lenient)) << text.toStdString();
}

// Surrounding white space is ignored, including the no-break space and the line separator, but two
// blanks between date and time are refused. A fraction needs one to six digits and must follow the
// seconds. Zero years, months or days, hours from 24 up, negative times and digits outside ASCII
// give no date. The text must also fit the type: "2024-03-05" is refused for datetime.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTextParse,
    ::testing::Values(
        ParseCase{u"", u"date", nullptr, nullptr}, ParseCase{u"   ", u"datetime", nullptr, nullptr},
        ParseCase{u" 2024-03-05 ", u"date", u"2024-03-05 00:00:00", u"2024-03-05 00:00:00"},
        ParseCase{u"\u00a02024-03-05\u2028", u"date", u"2024-03-05 00:00:00", u"2024-03-05 00:00:00"},
        ParseCase{u"2024-03-05 14:07", u"datetime", nullptr, u"2024-03-05 14:07:00"},
        ParseCase{u"14:07", u"time", nullptr, u"2000-01-01 14:07:00"},
        ParseCase{u"14:07:09", u"time(3)", u"2000-01-01 14:07:09", u"2000-01-01 14:07:09"},
        ParseCase{u"\t2024-03-05 14:07:09\n", u"TIMESTAMP", u"2024-03-05 14:07:09", u"2024-03-05 14:07:09"},
        // What the server writes for DATETIME(n), TIMESTAMP(n) and TIME(n).
        ParseCase{u"2024-03-05 14:07:09.123", u"datetime(3)", u"2024-03-05 14:07:09.123", u"2024-03-05 14:07:09.123"},
        ParseCase{u"2024-12-31 23:59:59.500000", u"datetime(6)", u"2024-12-31 23:59:59.500000",
                  u"2024-12-31 23:59:59.500000"},
        ParseCase{u"2024-12-31 23:59:59.000000", u"timestamp(6)", u"2024-12-31 23:59:59.000000",
                  u"2024-12-31 23:59:59.000000"},
        ParseCase{u"12:34:56.5", u"time(1)", u"2000-01-01 12:34:56.5", u"2000-01-01 12:34:56.5"},
        ParseCase{u"2024-12-31 23:59:59.1234567", u"datetime(6)", nullptr, nullptr},
        ParseCase{u"2024-12-31 23:59:59.", u"datetime(6)", nullptr, nullptr},
        ParseCase{u"2024-12-31 23:59.5", u"datetime(6)", nullptr, nullptr},
        ParseCase{u"2024-12-31.5", u"date", nullptr, nullptr},
        ParseCase{u"0000-00-00 00:00:00.000000", u"datetime(6)", nullptr, nullptr},
        ParseCase{u"2024-00-15", u"date", nullptr, nullptr}, ParseCase{u"2024-05-00", u"date", nullptr, nullptr},
        ParseCase{u"0000-01-01", u"date", nullptr, nullptr},
        ParseCase{u"-838:59:59.000000", u"time(6)", nullptr, nullptr},
        ParseCase{u"-00:00:00.500000", u"time(6)", nullptr, nullptr},
        ParseCase{u"24:00:00.500000", u"time(6)", nullptr, nullptr},
        ParseCase{u"NULL", u"datetime", nullptr, nullptr},
        ParseCase{u"2024-03-05T14:07:09", u"datetime", nullptr, nullptr},
        ParseCase{u"2024-03-05  14:07:09", u"datetime", nullptr, nullptr},
        ParseCase{u"0000-00-00", u"date", nullptr, nullptr},
        ParseCase{u"0000-00-00 00:00:00", u"datetime", nullptr, nullptr},
        ParseCase{u"2024-02-30", u"date", nullptr, nullptr},
        ParseCase{u"2024-02-29", u"date", u"2024-02-29 00:00:00", u"2024-02-29 00:00:00"},
        ParseCase{u"24:00:00", u"time", nullptr, nullptr}, ParseCase{u"838:59:59", u"time", nullptr, nullptr},
        ParseCase{u"-01:00:00", u"time", nullptr, nullptr}, ParseCase{u"24-3-5", u"date", nullptr, nullptr},
        ParseCase{u"\uff12024-03-05", u"date", nullptr, nullptr},
        ParseCase{u"2024-03-05", u"datetime", nullptr, nullptr},
        ParseCase{u"2024-03-05", u"varchar(10)", nullptr, nullptr},
        ParseCase{u"2024", u"year", nullptr, nullptr}), PrintedCaseName());

TEST(DateTextFormat, WritesThePatternOfTheKindAndTheTimeForEveryOtherType)
{
    // Built in UTC so that no daylight saving rule can alter the fields before they are written.
    const QDateTime reading(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
    EXPECT_EQ(columnTextFromDate(reading, u"datetime"), QStringLiteral("2024-03-05 14:07:09"));
    EXPECT_EQ(columnTextFromDate(reading, u"date"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(columnTextFromDate(reading, u"time"), QStringLiteral("14:07:09"));
    // A type that is no date kind falls through to the time pattern.
    EXPECT_EQ(columnTextFromDate(reading, u"year"), QStringLiteral("14:07:09"));
    // The year is padded to four digits.
    EXPECT_EQ(columnTextFromDate(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), u"date"),
              QStringLiteral("0001-01-01"));
    // A fraction goes after the seconds, as read; a date has none.
    const DateReading fractional{reading, QStringLiteral("050")};
    // The fraction is text, not a number, so the leading zero of "050" survives.
    EXPECT_EQ(columnTextFromDate(fractional, u"datetime(3)"), QStringLiteral("2024-03-05 14:07:09.050"));
    EXPECT_EQ(columnTextFromDate(fractional, u"time(3)"), QStringLiteral("14:07:09.050"));
    EXPECT_EQ(columnTextFromDate(fractional, u"date"), QStringLiteral("2024-03-05"));
    // An empty fraction writes no point and no padding, even though the type allows six digits.
    EXPECT_EQ(columnTextFromDate(DateReading{reading, QString()}, u"datetime(6)"), QStringLiteral("2024-03-05 14:07:09"));
}

// Sets TZ for one test and restores it afterwards.
class ScopedTimeZone {
public:
    // Both members are initialised before the body runs, so they hold the state from before TZ is
    // overwritten.
    explicit ScopedTimeZone(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library take up the new TZ value; changing the variable alone need not do
        // so.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An unset TZ and an empty one mean different zones, so a variable that did not exist is
        // removed rather than set to an empty value.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // Kept separately because qgetenv returns an empty array both for an unset variable and for an
    // empty one.
    bool m_had;
    QByteArray m_old;
};

class DateTextRoundTrip : public ::testing::TestWithParam<const char *> {};

// In New York, 02:30 on 2024-03-10 does not exist and 01:30 on 2024-11-03 occurs twice. On Lord
// Howe, 01:45 on 2024-04-07 occurs twice and 02:15 on 2024-10-06 is skipped. A reading held in
// local time could move or become invalid there.
TEST_P(DateTextRoundTrip, KeepsTheWallClockReadingInEveryZone)
{
    // The object needs a name: a temporary would be destroyed at the end of this statement and
    // restore TZ before the first case runs.
    const ScopedTimeZone zone(GetParam());
    // The New York gap and overlap of 2024, and the Lord Howe half-hour shift.
    const struct {
        const char16_t *text;
        const char16_t *type;
    } cases[] = {
        {u"2024-03-10 02:30:00", u"datetime"}, {u"2024-11-03 01:30:00", u"timestamp"},
        {u"2024-04-07 01:45:00", u"datetime"}, {u"2024-10-06 02:15:00", u"datetime(6)"},
        {u"2024-03-05 14:07:09", u"datetime"}, {u"2024-03-10", u"date"},
        {u"02:30:00", u"time"},                {u"9999-12-31 23:59:59", u"datetime"},
        {u"2024-03-10 02:30:00.000001", u"datetime(6)"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const std::optional<DateReading> strict = dateFromColumnText(text, c.type);
        // ASSERT ends the test here, because the next line dereferences the optional.
        ASSERT_TRUE(strict.has_value()) << text.toStdString() << " in " << GetParam();
        EXPECT_EQ(columnTextFromDate(*strict, c.type), text) << GetParam();
        // Every text here has its seconds or is a plain date, so the lenient parser must give the
        // same result as the strict one.
        const std::optional<DateReading> lenient = lenientDateFromColumnText(text, c.type);
        ASSERT_TRUE(lenient.has_value()) << text.toStdString() << " in " << GetParam();
        EXPECT_EQ(columnTextFromDate(*lenient, c.type), text) << GetParam();
    }
    // "Now" is the local reading, written without any shift.
    const QDateTime localNow = QDateTime::currentDateTime();
    const QString written = columnTextFromDate(currentWallClockReading(), u"date");
    // The clock is read twice, so midnight may pass in between. The second comparison accepts the
    // following day when localNow was within a minute of it.
    EXPECT_TRUE(written == localNow.toString(QStringLiteral("yyyy-MM-dd"))
                || written == localNow.addSecs(60).toString(QStringLiteral("yyyy-MM-dd")))
        << written.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Zones, DateTextRoundTrip,
                         ::testing::Values("UTC", "America/New_York", "Asia/Kolkata", "Australia/Lord_Howe"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name, so "America/New_York" becomes "America_New_York".
                             QString name = QString::fromLatin1(info.param);
                             name.replace(u'/', u'_');
                             return name.toStdString();
                         });

} // namespace
