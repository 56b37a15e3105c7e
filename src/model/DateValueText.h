#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// Date and time cell texts for the date pickers of the row editor and the
// filter builder.
//
// Values are wall-clock readings: a QDateTime in Qt::UTC is only a carrier of
// the date and time fields, never converted to or from any zone, so a text
// keeps its reading through a parse and a format whatever the user's zone
// (a local-time parse would lose readings inside a daylight-saving gap).

// The kind of a column type, by its base name; the tests are asked in the
// order date and time, date only, time only.
enum class DateKind { none, dateAndTime, dateOnly, timeOnly };

bool isDateOnlyColumnType(QStringView type);      // date
bool isDateTimeColumnType(QStringView type);      // datetime, timestamp
bool isTimeOnlyColumnType(QStringView type);      // time
DateKind dateKindOfColumnType(QStringView type);

// A value text as a picker holds it: the wall-clock fields to whole seconds,
// and the digits of a fraction of a second as written (DATETIME(n),
// TIMESTAMP(n) and TIME(n) always write n of them), which no picker shows and
// a picked value keeps.
struct DateReading {
    QDateTime fields;
    QString fraction;
};

// Strict: the trimmed text must have exactly the kind's written shape
// ("yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd" or "HH:mm:ss"; a date and time or a
// time may end in a point and 1 to 6 digits) and be a real date of year 1 or
// later and a time of day. A time-only reading is carried on 2000-01-01.
// Every other text reads as none, since a picker cannot show it whole: SQL
// NULL, a zero date or one with a zero month or day, a negative time, a time
// of 24 hours or more.
std::optional<DateReading> dateFromColumnText(QStringView text, QStringView type);

// As the strict parse, but a date and time or a time may also leave out the
// seconds ("yyyy-MM-dd HH:mm", "HH:mm").
std::optional<DateReading> lenientDateFromColumnText(QStringView text, QStringView type);

// "yyyy-MM-dd HH:mm:ss" for a date and time column, "yyyy-MM-dd" for a date
// column, and "HH:mm:ss" for every other type.
QString columnTextFromDate(const QDateTime &reading, QStringView type);
// As above, then the fraction after a point for a date and time or a time.
QString columnTextFromDate(const DateReading &reading, QStringView type);

// The current local date and time as a wall-clock reading, for "Today" and
// "Now".
QDateTime currentWallClockReading();
