#pragma once

#include "model/Preferences.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Which database names a picker shows, and in which order: system databases
// hidden unless asked for, each connection's favourites first. Also the
// one-time migration of the table page size. Every call reads the
// preferences afresh; nothing is held between calls, and no call reports an
// error (a value of the wrong kind reads as its default).
//
// Keys: "preferences.tablePageSize" (integer), "preferences.tablePageSizeMigrated"
// (boolean), "preferences.showSystemDatabases" (boolean) and
// "preferences.databaseFavoritesByConnection" (a dictionary from the
// connection id's upper-case text to its favourite names, sorted).
class DatabaseListPreferences {
public:
    explicit DatabaseListPreferences(Preferences &preferences = Preferences::shared());

    // information_schema, mysql, performance_schema and sys; a name is a
    // system database when its lower-cased form is one of them.
    static const QSet<QString> &systemDatabaseNames();
    static bool isSystemDatabase(const QString &name);

    // Turns a stored page size of 500 into 100, once per preferences file.
    void migrateTablePageSize();
    bool showSystemDatabases() const;

    // Favourites first, then by the case-insensitive name order; a stable
    // sort, so names neither rule separates keep their order.
    static void sortDatabaseNamesFavoritesFirst(QStringList &names, const QSet<QString> &favorites);
    // The sorted names without the system databases (unless shown); a
    // selected name the server listed stays visible, appended at the end.
    QStringList visibleDatabaseNames(const QStringList &names, const std::optional<QString> &selected,
                                     const QSet<QString> &favorites) const;

    // The favourites of one connection; none without a key.
    QSet<QString> favoriteDatabases(const std::optional<QString> &connectionKey) const;
    void setFavoriteDatabase(const QString &name, bool favorite, const std::optional<QString> &connectionKey);

    // The dictionary as lists of strings, or none as soon as one value is
    // not a list of strings.
    static std::optional<QHash<QString, QStringList>> stringListDictionary(const QVariantMap &dictionary);

private:
    // None when nothing is stored or the stored value is unreadable.
    std::optional<QHash<QString, QStringList>> readableFavorites() const;
    QHash<QString, QStringList> favoritesDictionary() const;

    Preferences &m_preferences;
};
