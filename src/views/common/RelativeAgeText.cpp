/*
 * Turns the distance between two moments into an English phrase. The distance is measured once in
 * every unit, and the first unit from the largest down with a count of at least one gives the
 * wording.
 */
#include "views/common/RelativeAgeText.h"

#include <array>

namespace {

struct Unit {
    const char *singular;
    const char *previous;  // for one unit back, or null for "1 unit ago"
    const char *next;      // for one unit ahead, or null for "in 1 unit"
    const char *abbreviated;  // the short style's unit, or null for the word
};

// Whole calendar months from earlier to later (earlier <= later).
qint64 wholeMonths(const QDateTime &earlier, const QDateTime &later)
{
    // Counts month numbers first and takes one back if the last month is incomplete: 15 March to
    // 10 May gives 2, but two months on is 15 May, so the result is 1.
    qint64 months = qint64(later.date().year() - earlier.date().year()) * 12
                    + (later.date().month() - earlier.date().month());
    if (months > 0 && earlier.addMonths(int(months)) > later)
        --months;
    return qMax<qint64>(months, 0);
}

}

QString relativeAgeText(const QDateTime &moment, const QDateTime &now, RelativeAgeStyle style)
{
    const qint64 difference = now.msecsTo(moment);
    // An invalid date also ends here, since msecsTo() then returns 0.
    if (qAbs(difference) < 1000)
        return QStringLiteral("now");
    const bool ahead = difference > 0;
    // Ordering the two lets the counts below be non-negative; UTC gives both the same calendar for
    // the month count.
    const QDateTime earlier = (ahead ? now : moment).toUTC();
    const QDateTime later = (ahead ? moment : now).toUTC();
    const qint64 seconds = earlier.secsTo(later);
    const qint64 months = wholeMonths(earlier, later);

    static const std::array<Unit, 7> units = {{
        {"year", "last year", "next year", "yr."},
        {"month", "last month", "next month", "mo."},
        {"week", "last week", "next week", "wk."},
        {"day", "yesterday", "tomorrow", nullptr},
        {"hour", nullptr, nullptr, "hr."},
        {"minute", nullptr, nullptr, "min."},
        {"second", nullptr, nullptr, "sec."},
    }};
    // The order must match `units`, as one index reads both. Ten days give 0 years, 0 months and 1
    // week, so the result is "last week", or "1 wk. ago" in short units.
    const std::array<qint64, 7> counts = {months / 12, months, seconds / (7 * 86400), seconds / 86400,
                                          seconds / 3600, seconds / 60, seconds};
    for (size_t i = 0; i < units.size(); ++i) {
        const qint64 count = counts[i];
        if (count < 1)
            continue;
        const Unit &unit = units[i];
        const bool words = style == RelativeAgeStyle::words;
        // Hours and below have no named neighbour, so one hour falls through to "1 hour ago".
        if (words && count == 1 && unit.previous)
            return QString::fromLatin1(ahead ? unit.next : unit.previous);
        QString name = QString::fromLatin1(unit.singular) + (count == 1 ? QString() : QStringLiteral("s"));
        if (!words && unit.abbreviated)
            name = QString::fromLatin1(unit.abbreviated);
        const QString amount = QString::number(count) + u' ' + name;
        return ahead ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
    }
    return QStringLiteral("now");
}
