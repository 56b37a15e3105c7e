#pragma once

#include <QList>
#include <QString>

// The values of one column that a change of its type would not keep, as the
// server counted them before the change. SQL NULL reads "NULL".
struct AlteredValues {
    struct Sample {
        QString before;
        QString after;

        friend bool operator==(const Sample &, const Sample &) = default;
    };

    qint64 count = 0;
    QList<Sample> samples;  // the first few the table holds

    friend bool operator==(const AlteredValues &, const AlteredValues &) = default;
};
