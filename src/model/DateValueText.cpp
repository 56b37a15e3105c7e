/*
 * Turns column texts into date readings and back, choosing the layout by the column type's base
 * name. Reading passes through readWithFraction, which splits off the fractional digits, to
 * readOfKind, which picks the parser for the kind. The QDateTime is only a carrier of wall-clock
 * fields, marked UTC so that no zone rule touches them; a lone date rides on midnight and a lone
 * time on a fixed day. The fraction stays text beside the fields, so its trailing zeros survive.
 */
#include "model/DateValueText.h"

#include "model/ColumnTypeName.h"

namespace {

// Not written back for a time column, whose text holds the time alone.
const QDate timeOnlyCarrierDate(2000, 1, 1);

// Reads exactly `digits` ASCII digits at position, or -1.
int readDigits(QStringView text, qsizetype position, int digits)
{
    // Nothing checks the bounds here: callers compare sizes first. At most six digits are asked
    // for, so the value fits an int.
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const char16_t c = text[position + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

std::optional<QDate> readDate(QStringView text)
{
    // The size is tested first, so the indexes after it exist.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const int year = readDigits(text, 0, 4);
    const int month = readDigits(text, 5, 2);
    const int day = readDigits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    // The calendar has the last word: "2023-02-29" and "0000-00-00" have the right layout and
    // still give none.
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// "HH:mm:ss", or "HH:mm" when withSeconds is false.
std::optional<QTime> readTime(QStringView text, bool withSeconds)
{
    if (text.size() != (withSeconds ? 8 : 5) || text[2] != u':' || (withSeconds && text[5] != u':'))
        return std::nullopt;
    const int hours = readDigits(text, 0, 2);
    const int minutes = readDigits(text, 3, 2);
    const int seconds = withSeconds ? readDigits(text, 6, 2) : 0;
    if (hours < 0 || minutes < 0 || seconds < 0)
        return std::nullopt;
    const QTime time(hours, minutes, seconds);
    // QTime ends at 23:59:59, so "25:00:00" gives none.
    return time.isValid() ? std::optional(time) : std::nullopt;
}

std::optional<QDateTime> readDateAndTime(QStringView text, bool withSeconds)
{
    // Eleven characters keep both cuts below in range; a time part left empty is refused by
    // readTime for its size.
    if (text.size() < 11 || text[10] != u' ')
        return std::nullopt;
    const std::optional<QDate> date = readDate(text.first(10));
    const std::optional<QTime> time = readTime(text.sliced(11), withSeconds);
    if (!date || !time)
        return std::nullopt;
    // UTC has no daylight-saving gap, so every valid date and time exists in it.
    return QDateTime(*date, *time, Qt::UTC);
}

std::optional<QDateTime> readOfKind(QStringView text, DateKind kind, bool withSeconds)
{
    switch (kind) {
    case DateKind::dateAndTime:
        return readDateAndTime(text, withSeconds);
    case DateKind::dateOnly:
        if (const std::optional<QDate> date = readDate(text))
            return QDateTime(*date, QTime(0, 0), Qt::UTC);
        return std::nullopt;
    case DateKind::timeOnly:
        if (const std::optional<QTime> time = readTime(text, withSeconds))
            return QDateTime(timeOnlyCarrierDate, *time, Qt::UTC);
        return std::nullopt;
    case DateKind::none:
        break;
    }
    return std::nullopt;
}

constexpr qsizetype longestDateFraction = 6;

// The text with its seconds, and a point with 1 to 6 digits after them split
// off where the kind has seconds to carry them.
std::optional<DateReading> readWithFraction(QStringView text, DateKind kind)
{
    const qsizetype point = text.lastIndexOf(u'.');
    // For a date column the point stays in the text, and readDate refuses it.
    if (point < 0 || kind == DateKind::dateOnly) {
        const std::optional<QDateTime> fields = readOfKind(text, kind, true);
        return fields ? std::optional(DateReading{*fields, QString()}) : std::nullopt;
    }
    const QStringView digits = text.sliced(point + 1);
    // Only the sign of readDigits matters: it tests the characters, while the digits are kept as
    // text. "12:30:45.120" gives the fraction "120", and "12:30:45." gives none.
    if (digits.isEmpty() || digits.size() > longestDateFraction || readDigits(digits, 0, int(digits.size())) < 0)
        return std::nullopt;
    const std::optional<QDateTime> fields = readOfKind(text.first(point), kind, true);
    return fields ? std::optional(DateReading{*fields, digits.toString()}) : std::nullopt;
}

} // namespace

bool isDateOnlyColumnType(QStringView type)
{
    return columnTypeBaseName(type) == u"date";
}

bool isDateTimeColumnType(QStringView type)
{
    const QString base = columnTypeBaseName(type);
    return base == u"datetime" || base == u"timestamp";
}

bool isTimeOnlyColumnType(QStringView type)
{
    return columnTypeBaseName(type) == u"time";
}

DateKind dateKindOfColumnType(QStringView type)
{
    if (isDateTimeColumnType(type))
        return DateKind::dateAndTime;
    if (isDateOnlyColumnType(type))
        return DateKind::dateOnly;
    if (isTimeOnlyColumnType(type))
        return DateKind::timeOnly;
    return DateKind::none;
}

std::optional<DateReading> dateFromColumnText(QStringView text, QStringView type)
{
    return readWithFraction(text.trimmed(), dateKindOfColumnType(type));
}

std::optional<DateReading> lenientDateFromColumnText(QStringView text, QStringView type)
{
    const QStringView trimmed = text.trimmed();
    const DateKind kind = dateKindOfColumnType(type);
    if (std::optional<DateReading> reading = readWithFraction(trimmed, kind))
        return reading;
    // A date has no seconds to leave out, so a second try would repeat the first.
    if (kind == DateKind::dateOnly)
        return std::nullopt;
    // Takes "12:30" as 12:30:00. A fraction needs seconds before it, so "12:30.5" fails both
    // tries.
    const std::optional<QDateTime> fields = readOfKind(trimmed, kind, false);
    return fields ? std::optional(DateReading{*fields, QString()}) : std::nullopt;
}

QString columnTextFromDate(const QDateTime &reading, QStringView type)
{
    // The fields are read in the carrier's own zone, so nothing shifts.
    const QDate date = reading.date();
    const QTime time = reading.time();
    const QString timeText = time.toString(QStringLiteral("HH:mm:ss"));
    // Padded to the fixed widths readDate expects: year 33 becomes "0033".
    const QString dateText = QStringLiteral("%1-%2-%3")
                                 .arg(date.year(), 4, 10, QLatin1Char('0'))
                                 .arg(date.month(), 2, 10, QLatin1Char('0'))
                                 .arg(date.day(), 2, 10, QLatin1Char('0'));
    switch (dateKindOfColumnType(type)) {
    case DateKind::dateAndTime:
        return dateText + u' ' + timeText;
    case DateKind::dateOnly:
        return dateText;
    case DateKind::timeOnly:
    case DateKind::none:
        break;
    }
    // A type that is no date kind gets the time text too, just as a time column does.
    return timeText;
}

QString columnTextFromDate(const DateReading &reading, QStringView type)
{
    const QString text = columnTextFromDate(reading.fields, type);
    // A date text has no place for a fraction; "12:30:45" with "120" becomes "12:30:45.120".
    if (reading.fraction.isEmpty() || dateKindOfColumnType(type) == DateKind::dateOnly)
        return text;
    return text + u'.' + reading.fraction;
}

QDateTime currentWallClockReading()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The local fields are relabelled as UTC, not converted: at 14:30 local time the reading says
    // 14:30, in line with the readings parsed from columns.
    return QDateTime(now.date(), now.time(), Qt::UTC);
}
