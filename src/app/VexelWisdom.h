#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The aphorisms Fennick rotates through and the unbiased random draws that
// pick them.
class VexelWisdom {
public:
    using RandomSource = std::function<quint32()>;

    static const QStringList &pool();

    // The system's secure generator, 32 bits a call.
    static quint32 systemRandom();

    // A uniform index below `count` (at least 1). A raw value from the low end
    // that would favour some indexes is rejected and drawn again.
    static quint32 randomIndex(quint32 count, const RandomSource &next = systemRandom);

    // Any entry of `entries`, or the empty text when there is none.
    static QString randomEntry(const QStringList &entries, const RandomSource &next = systemRandom);

    // An entry other than `current` when there is one, else any entry.
    static QString nextAphorism(const QStringList &entries, const QString &current,
                                const RandomSource &next = systemRandom);
};
