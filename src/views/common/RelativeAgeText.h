#pragma once

#include <QDateTime>
#include <QString>

// How long ago (or how far ahead) a moment lies, in English words as a person
// would say it: "now", "3 days ago", "yesterday", "in 5 minutes", "next week".
// The largest unit with at least one whole unit elapsed is used; years and
// months are counted on the calendar, the shorter units by elapsed time. The
// clock is passed in so the text can be tested.
QString relativeAgeText(const QDateTime &moment, const QDateTime &now);
