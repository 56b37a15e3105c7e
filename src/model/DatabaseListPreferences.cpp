/*
 * Reads and writes the settings behind the database picker, accepting a stored value only when its
 * QVariant type fits. For display, the server's names are sorted with the given favourites first,
 * then stripped of system databases unless the stored flag shows them. The favourites of all
 * connections share one dictionary under one key, so changing one name reads the whole dictionary,
 * edits one entry and writes everything back. The page size migration stands apart, guarded by its
 * own flag.
 */
#include "model/DatabaseListPreferences.h"

#include "model/Preferences.h"
#include "model/StoredRecordList.h"
#include "model/ListOrders.h"

namespace {

const QString pageSizeKey = QStringLiteral("preferences.tablePageSize");
const QString pageSizeMigratedKey = QStringLiteral("preferences.tablePageSizeMigrated");
const QString showSystemDatabasesKey = QStringLiteral("preferences.showSystemDatabases");
const QString favoritesKey = QStringLiteral("preferences.databaseFavoritesByConnection");

// Nothing is converted: a stored text "true" or number 1 reads as false, like a missing value.
bool storedFlag(const Preferences &preferences, const QString &key)
{
    const QVariant value = preferences.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// None for a missing value or another kind, so the caller can tell "no number" from 0.
std::optional<qint64> storedInteger(const Preferences &preferences, const QString &key)
{
    const QVariant value = preferences.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

// Accepts a QStringList, the form setFavoriteDatabase stores, and a QVariantList made up of
// strings. One element of another kind makes the whole list unreadable instead of being dropped.
std::optional<QStringList> stringList(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

// Without a key, or with an empty one, favourites read as none and changes to them are ignored.
bool hasKey(const std::optional<QString> &connectionKey)
{
    return connectionKey && !connectionKey->isEmpty();
}

}

DatabaseListPreferences::DatabaseListPreferences(Preferences &preferences)
    : m_preferences(preferences)
{
}

const QSet<QString> &DatabaseListPreferences::systemDatabaseNames()
{
    static const QSet<QString> names = {QStringLiteral("information_schema"), QStringLiteral("mysql"),
                                        QStringLiteral("performance_schema"), QStringLiteral("sys")};
    return names;
}

bool DatabaseListPreferences::isSystemDatabase(const QString &name)
{
    return systemDatabaseNames().contains(name.toLower());
}

void DatabaseListPreferences::migrateTablePageSize()
{
    if (storedFlag(m_preferences, pageSizeMigratedKey))
        return;
    // A missing size is an empty optional, which never equals 500, so nothing is written for it.
    if (storedInteger(m_preferences, pageSizeKey) == 500)
        m_preferences.setValue(pageSizeKey, 100);
    // Set whatever the size was, so that a 500 the user chooses later is left alone.
    m_preferences.setValue(pageSizeMigratedKey, true);
}

bool DatabaseListPreferences::showSystemDatabases() const
{
    return storedFlag(m_preferences, showSystemDatabasesKey);
}

void DatabaseListPreferences::sortDatabaseNamesFavoritesFirst(QStringList &names, const QSet<QString> &favorites)
{
    // When just one of the two is a favourite it goes first; otherwise the names decide. With
    // "shop" as favourite, "zoo", "app", "shop" becomes "shop", "app", "zoo". Favourites match by
    // exact case.
    stableSort(names, [&favorites](const QString &a, const QString &b) {
        const bool aFavorite = favorites.contains(a);
        if (aFavorite != favorites.contains(b))
            return aFavorite;
        return caseInsensitiveNameOrder(a, b);
    });
}

QStringList DatabaseListPreferences::visibleDatabaseNames(const QStringList &names,
                                                          const std::optional<QString> &selected,
                                                          const QSet<QString> &favorites) const
{
    QStringList sorted = names;
    sortDatabaseNamesFavoritesFirst(sorted, favorites);
    if (showSystemDatabases())
        return sorted;
    QStringList kept;
    for (const QString &name : sorted) {
        if (!isSystemDatabase(name))
            kept.append(name);
    }
    // Brings back a selected system database that the loop dropped, but not a name the server did
    // not list, nor one already kept. "mysql" and "shop" with "mysql" selected give "shop",
    // "mysql".
    if (selected && !selected->isEmpty() && sorted.contains(*selected) && !kept.contains(*selected))
        kept.append(*selected);
    return kept;
}

QSet<QString> DatabaseListPreferences::favoriteDatabases(const std::optional<QString> &connectionKey) const
{
    if (!hasKey(connectionKey))
        return {};
    const QStringList names = favoritesDictionary().value(*connectionKey);
    return QSet<QString>(names.cbegin(), names.cend());
}

void DatabaseListPreferences::setFavoriteDatabase(const QString &name, bool favorite,
                                                  const std::optional<QString> &connectionKey)
{
    if (!hasKey(connectionKey))
        return;
    QHash<QString, QStringList> dictionary = favoritesDictionary();
    const QStringList current = dictionary.value(*connectionKey);
    QSet<QString> names(current.cbegin(), current.cend());
    if (favorite)
        names.insert(name);
    else
        names.remove(name);

    // A connection whose last favourite goes loses its entry, so no empty lists are stored.
    if (names.isEmpty()) {
        dictionary.remove(*connectionKey);
    } else {
        QStringList sorted(names.cbegin(), names.cend());
        // Every name here is a favourite, so the name order alone decides; it gives the unordered
        // set a settled order in the file.
        sortDatabaseNamesFavoritesFirst(sorted, names);
        dictionary.insert(*connectionKey, sorted);
    }
    QVariantMap stored;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        stored.insert(it.key(), it.value());
    // The write replaces an unreadable dictionary whole; keep a copy of it.
    if (m_preferences.contains(favoritesKey) && !readableFavorites())
        StoredList::keepUnreadable(m_preferences, favoritesKey);
    // Comes after the check above, which must still see the old value under this key.
    m_preferences.setValue(favoritesKey, stored);
}

std::optional<QHash<QString, QStringList>>
DatabaseListPreferences::stringListDictionary(const QVariantMap &dictionary)
{
    QHash<QString, QStringList> converted;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const std::optional<QStringList> names = stringList(it.value());
        // Skipping just the bad entry would let the next write drop it without a copy being kept.
        if (!names)
            return std::nullopt;
        converted.insert(it.key(), *names);
    }
    return converted;
}

std::optional<QHash<QString, QStringList>> DatabaseListPreferences::readableFavorites() const
{
    // A missing value is no map either, so both cases give none; setFavoriteDatabase tells them
    // apart with contains().
    const QVariant stored = m_preferences.value(favoritesKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return stringListDictionary(stored.toMap());
}

QHash<QString, QStringList> DatabaseListPreferences::favoritesDictionary() const
{
    return readableFavorites().value_or(QHash<QString, QStringList>());
}
