#pragma once

#include <QHashFunctions>
#include <QString>

// What the by-item caches of a tab are keyed by: the database and the item
// name as a pair. The joined text "database.name" is not enough there, since
// database "a.b" with table "c" and database "a" with table "b.c" share it.
struct SidebarItemKey {
    QString database;
    QString name;

    friend bool operator==(const SidebarItemKey &, const SidebarItemKey &) = default;
};

inline size_t qHash(const SidebarItemKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.database, key.name);
}
