#pragma once

#include <QList>
#include <QString>

// The counts of the info line the server leaves after some statements
// ("Rows matched: 1  Changed: 0  Warnings: 0" after an UPDATE, "Records: 3
// Duplicates: 1  Warnings: 0" after a multi-row INSERT or REPLACE), in the
// order they stand. The labels follow the session's message language
// (lc_messages), the numbers stand in the same order in every language, so
// they are read by position and never by label. Empty for an empty line.
QList<qint64> infoLineCounts(const QString &info);
