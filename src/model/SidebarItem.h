#pragma once

#include "model/SidebarItemKey.h"

#include <QHashFunctions>
#include <QString>

// A table or view of a database: the unit of selection in the sidebar and the
// target of table operations.
struct SidebarItem {
    enum class Kind { table, view };

    QString database;
    QString name;
    Kind kind = Kind::table;

    // The kind is not part of the identity: a table and a view of the same
    // name share one.
    QString id() const { return database + QLatin1Char('.') + name; }
    // The identity as the by-item caches key it.
    SidebarItemKey key() const { return SidebarItemKey{database, name}; }

    friend bool operator==(const SidebarItem &, const SidebarItem &) = default;
};

inline size_t qHash(const SidebarItem &item, size_t seed = 0)
{
    return qHashMulti(seed, item.database, item.name, static_cast<int>(item.kind));
}
