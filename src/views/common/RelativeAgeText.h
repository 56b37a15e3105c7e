#pragma once

#include <QDateTime>
#include <QString>

// How the amount of a relative age is written.
enum class RelativeAgeStyle {
    // Whole words, and the named neighbours: "3 days ago", "yesterday",
    // "in 5 minutes", "next week".
    words,
    // Short units, numbers throughout: "3 days ago", "1 day ago",
    // "5 min. ago", "in 2 hr.", "4 wk. ago", "3 mo. ago", "2 yr. ago".
    shortUnits,
};

// How long ago (or how far ahead) a moment lies, in English as a person
// would say it; under a second is "now" in either style. The largest unit
// with at least one whole unit elapsed is used; years and months are counted
// on the calendar, the shorter units by elapsed time. The clock is passed in
// so the text can be tested.
QString relativeAgeText(const QDateTime &moment, const QDateTime &now,
                        RelativeAgeStyle style = RelativeAgeStyle::words);
