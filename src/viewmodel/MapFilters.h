#pragma once

#include "model/SidebarItemKey.h"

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

// Whether a by-item key belongs to another database than the given one.
inline bool isItemIDOutsideDatabase(const SidebarItemKey &key, const QString &database)
{
    return key.database != database;
}

// Entries of the by-item caches that belong to another database than the
// given one.
template <typename Value>
QHash<SidebarItemKey, Value> isItemIDOutsideDatabase(const QHash<SidebarItemKey, Value> &map, const QString &database)
{
    QHash<SidebarItemKey, Value> kept;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (isItemIDOutsideDatabase(it.key(), database))
            kept.insert(it.key(), it.value());
    }
    return kept;
}

// Entries of items that still exist in the given database, or that belong to
// another database.
template <typename Value>
QHash<SidebarItemKey, Value> isItemIDStillValid(const QHash<SidebarItemKey, Value> &map,
                                                const QSet<SidebarItemKey> &currentItems, const QString &database)
{
    QHash<SidebarItemKey, Value> kept;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (currentItems.contains(it.key()) || isItemIDOutsideDatabase(it.key(), database))
            kept.insert(it.key(), it.value());
    }
    return kept;
}
