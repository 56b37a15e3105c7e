/*
 * Holds a fixed list of sayings and picks from it with uniform random draws. nextAphorism leaves
 * out the current text and hands the rest to randomEntry, which gets its position from
 * randomIndex. The random source is a parameter, so a caller can supply a predictable sequence of
 * values.
 */
#include "app/VexelWisdom.h"

#include <QRandomGenerator>

const QStringList &VexelWisdom::pool()
{
    static const QStringList entries{
        QStringLiteral("Normalize first. Denormalize with receipts."),
        QStringLiteral("EXPLAIN first. Heroics later."),
        QStringLiteral("Backups are theory until you restore one."),
        QStringLiteral("If it needs luck, it needs a LIMIT."),
        QStringLiteral("NULL is not false. It is chaos with paperwork."),
        QStringLiteral("Every migration deserves a rollback plan."),
        QStringLiteral("Friends do not let friends `DELETE` without `WHERE`."),
        QStringLiteral("A slow query is just a missing index in disguise."),
        QStringLiteral("Third normal form is tidy. Fourth is a personality test."),
        QStringLiteral("If the JOIN feels cursed, check the cardinality."),
        QStringLiteral("Primary keys keep the village census honest."),
        QStringLiteral("Transactions are cheaper than apologies."),
        QStringLiteral("OFFSET is proof that patience is not a strategy."),
        QStringLiteral("If the dashboard is slow, ask the query, not the moon."),
        QStringLiteral("One source of truth beats seven sync jobs."),
        QStringLiteral("A schema should age like oak, not yogurt."),
    };
    return entries;
}

quint32 VexelWisdom::systemRandom()
{
    return QRandomGenerator::system()->generate();
}

quint32 VexelWisdom::randomIndex(quint32 count, const RandomSource &next)
{
    // A zero count would divide by zero below. randomEntry keeps it out by returning early for an
    // empty list.
    Q_ASSERT(count >= 1);
    // 2^32 mod count: the raw values below it would make the low indexes one
    // draw more likely than the others.
    const quint32 threshold = (0u - count) % count;
    // With a count of 10 the threshold is 6, so raw values 0 to 5 are drawn again and the other
    // 4294967290 give each index exactly 429496729 chances. A power of two gives threshold 0 and
    // accepts the first value.
    quint32 value = next();
    while (value < threshold)
        value = next();
    return value % count;
}

QString VexelWisdom::randomEntry(const QStringList &entries, const RandomSource &next)
{
    if (entries.isEmpty())
        return QString();
    return entries.at(randomIndex(quint32(entries.size()), next));
}

QString VexelWisdom::nextAphorism(const QStringList &entries, const QString &current, const RandomSource &next)
{
    QStringList candidates;
    for (const QString &entry : entries) {
        // Entries are compared by text, so duplicates of the current one drop out too. If nothing
        // remains, the full list is used and the same text comes again.
        if (entry != current)
            candidates.append(entry);
    }
    return randomEntry(candidates.isEmpty() ? entries : candidates, next);
}
