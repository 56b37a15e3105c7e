#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Predicates by which the view model filters its maps; each keeps the
// entries for which it holds and leaves the input as it was.

// A table column that more than one CSV column maps to.
inline QHash<QString, QStringList> hasRepeatedValues(const QHash<QString, QStringList> &map)
{
    QHash<QString, QStringList> kept;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().size() >= 2)
            kept.insert(it.key(), it.value());
    }
    return kept;
}

// CSV columns mapped to a table column.
inline QHash<QString, QString> hasNonBlankValue(const QHash<QString, QString> &map)
{
    QHash<QString, QString> kept;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!it.value().trimmed().isEmpty())
            kept.insert(it.key(), it.value());
    }
    return kept;
}

namespace MapFilterDetail {
inline bool isInDatabase(const QString &itemID, const QString &database)
{
    return itemID.startsWith(database + QLatin1Char('.'));
}
}  // namespace MapFilterDetail

// Entries keyed by sidebar item identity ("database.name") that belong to
// another database than the given one.
template <typename Value>
QHash<QString, Value> isItemIDOutsideDatabase(const QHash<QString, Value> &map, const QString &database)
{
    QHash<QString, Value> kept;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!MapFilterDetail::isInDatabase(it.key(), database))
            kept.insert(it.key(), it.value());
    }
    return kept;
}

// Entries of items that still exist in the given database, or that belong to
// another database.
template <typename Value>
QHash<QString, Value> isItemIDStillValid(const QHash<QString, Value> &map, const QSet<QString> &currentItemIDs,
                                         const QString &database)
{
    QHash<QString, Value> kept;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (currentItemIDs.contains(it.key()) || !MapFilterDetail::isInDatabase(it.key(), database))
            kept.insert(it.key(), it.value());
    }
    return kept;
}
