/*
 * Holds the connection list in memory, mirrors it and the group names to the preferences, and
 * signals changes. Each public change runs inside changeStored, which first rereads the stored
 * list, then edits a copy and passes it to storeConnections and persistGroups. Group names come
 * from two sources, the stored list and the connections themselves, so the order of those two
 * steps decides which names survive. Changes made by others arrive through Preferences::changed
 * and lead to the same reload, while m_writing masks the store's own writes.
 */
#include "model/SavedConnectionStore.h"

#include "model/Preferences.h"
#include "model/StoredRecordList.h"

namespace {

const QString connectionsKey = QStringLiteral("savedConnections");
const QString groupsKey = QStringLiteral("savedConnectionGroups");

// Keeps the first occurrence and the order; the comparison is case-sensitive, so "Prod" and "prod"
// both stay.
QStringList withoutDuplicates(const QStringList &names)
{
    QStringList unique;
    for (const QString &name : names) {
        if (!unique.contains(name))
            unique.append(name);
    }
    return unique;
}

QStringList groupsNamedBy(const QList<SavedConnection> &connections)
{
    QStringList groups;
    for (const SavedConnection &connection : connections) {
        if (!connection.group.isEmpty())
            groups.append(connection.group);
    }
    return groups;
}

qsizetype indexOf(const QList<SavedConnection> &connections, const QUuid &id)
{
    for (qsizetype i = 0; i < connections.size(); ++i) {
        if (connections[i].id == id)
            return i;
    }
    return -1;
}

}

SavedConnectionStore &SavedConnectionStore::shared()
{
    // Created on the first call and never deleted, so no destructor runs while the process tears
    // down its statics.
    static SavedConnectionStore *store = new SavedConnectionStore(Preferences::shared());
    return *store;
}

SavedConnectionStore::SavedConnectionStore(Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_connections(StoredRecordList<SavedConnection>::load(preferences, connectionsKey))
{
    // The connections are already loaded at this point, which loadConnectionGroups needs.
    // Recording the groups without a signal makes later comparisons start from the loaded state.
    m_announcedGroups = loadConnectionGroups();
    // Someone else writing the keys (another store on the same preferences)
    // is seen as well as this store's own operations.
    QObject::connect(&m_preferences, &Preferences::changed, this, [this](const QString &key) {
        // During its own write the store has already updated m_connections and sends its signals
        // itself.
        if (m_writing)
            return;
        if (key == connectionsKey)
            reloadConnections();
        else if (key == groupsKey)
            announceGroupsIfChanged();
    });
}

QList<SavedConnection> SavedConnectionStore::loadSavedConnections() const
{
    return m_connections;
}

QStringList SavedConnectionStore::loadConnectionGroups() const
{
    return withoutDuplicates(storedGroups() + groupsNamedBy(m_connections));
}

void SavedConnectionStore::saveConnection(const SavedConnection &connection)
{
    changeStored([&] {
        // The edit is made on a copy because storeConnections compares it with m_connections to
        // decide whether to signal.
        QList<SavedConnection> connections = m_connections;
        const qsizetype index = indexOf(connections, connection.id);
        if (index >= 0)
            connections[index] = connection;
        else
            connections.append(connection);
        storeConnections(connections);
        // addConnectionGroup enters changeStored again and so reloads the list; the passwords
        // survive because storeConnections has already put them into m_connections.
        const QString group = connection.group.trimmed();
        if (group.isEmpty())
            persistGroups(loadConnectionGroups());
        else
            addConnectionGroup(group);
    });
}

void SavedConnectionStore::deleteConnection(const QUuid &id)
{
    changeStored([&] {
        QList<SavedConnection> connections = m_connections;
        connections.removeIf([&id](const SavedConnection &connection) { return connection.id == id; });
        // Taken before the connection goes, since a group named only by that connection would no
        // longer be found afterwards.
        const QStringList groups = loadConnectionGroups();
        storeConnections(connections);
        persistGroups(groups);
    });
}

void SavedConnectionStore::addConnectionGroup(const QString &name)
{
    changeStored([&] {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty())
            return;
        QStringList groups = loadConnectionGroups();
        if (!groups.contains(trimmed))
            groups.append(trimmed);
        persistGroups(groups);
    });
}

void SavedConnectionStore::moveConnectionToGroup(const QUuid &id, const std::optional<QString> &group)
{
    changeStored([&] {
        QList<SavedConnection> connections = m_connections;
        const qsizetype index = indexOf(connections, id);
        if (index < 0)
            return;
        // No group and a blank name both end up as the empty text, which means ungrouped.
        const QString newGroup = group.value_or(QString()).trimmed();
        connections[index].group = newGroup;
        const QStringList groups = loadConnectionGroups();
        storeConnections(connections);
        if (newGroup.isEmpty())
            persistGroups(groups);
        else
            addConnectionGroup(newGroup);
    });
}

void SavedConnectionStore::moveConnectionGroup(const QString &dragged, const QString &target)
{
    changeStored([&] {
        const QString from = dragged.trimmed();
        const QString to = target.trimmed();
        if (from.isEmpty() || to.isEmpty() || from == to)
            return;
        QStringList groups = loadConnectionGroups();
        const qsizetype fromIndex = groups.indexOf(from);
        qsizetype toIndex = groups.indexOf(to);
        if (fromIndex < 0 || toIndex < 0)
            return;
        groups.removeAt(fromIndex);
        // Removing an earlier entry shifts the target down by one. In A, B, C, D, dragging A onto
        // C turns index 2 into 1 and gives B, A, C, D; dragging D onto B needs no shift and gives
        // A, D, B, C.
        if (fromIndex < toIndex)
            --toIndex;
        groups.insert(toIndex, from);
        persistGroups(groups);
    });
}

void SavedConnectionStore::deleteConnectionGroup(const QString &name)
{
    changeStored([&] {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty())
            return;
        QStringList groups = loadConnectionGroups();
        groups.removeAll(trimmed);
        QList<SavedConnection> connections = m_connections;
        for (SavedConnection &connection : connections) {
            if (connection.group == trimmed)
                connection.group.clear();
        }
        // The connections must lose the group before persistGroups runs, because it adds every
        // group that m_connections still names and would bring the deleted one back.
        storeConnections(connections);
        persistGroups(groups);
    });
}

QStringList SavedConnectionStore::cleanedGroupNames(const QStringList &names)
{
    QStringList cleaned;
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            cleaned.append(trimmed);
    }
    // Duplicates are dropped after trimming, so " a" and "a" become one name.
    return withoutDuplicates(cleaned);
}

// Accepts a string list or a generic list made up of strings; one element of another type makes
// the whole list count as empty.
QStringList SavedConnectionStore::storedGroups() const
{
    const QVariant stored = m_preferences.value(groupsKey);
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList();
    if (stored.typeId() != QMetaType::QVariantList)
        return {};
    QStringList groups;
    for (const QVariant &element : stored.toList()) {
        if (element.typeId() != QMetaType::QString)
            return {};
        groups.append(element.toString());
    }
    return groups;
}

void SavedConnectionStore::changeStored(const std::function<void()> &change)
{
    // Another running copy of the program may have changed the lists since
    // they were read: change what is stored now.
    m_preferences.modify([&] {
        // The reload can emit signals of its own before the change is applied. A change that
        // returns early leaves the reloaded state in place.
        reloadConnections();
        change();
    });
}

void SavedConnectionStore::storeConnections(const QList<SavedConnection> &connections)
{
    // Compared before m_connections is replaced. Passwords take part, so a new password is
    // signalled even though the stored record looks the same.
    const bool changed = connections != m_connections;
    m_connections = connections;
    m_writing = true;
    StoredRecordList<SavedConnection>::save(m_preferences, connectionsKey, connections);
    m_writing = false;
    if (changed)
        emit savedConnectionsChanged();
}

// Reads m_connections, so a changed connection list has to be stored before this is called.
void SavedConnectionStore::persistGroups(const QStringList &groups)
{
    m_writing = true;
    m_preferences.setValue(groupsKey, cleanedGroupNames(withoutDuplicates(groups + groupsNamedBy(m_connections))));
    m_writing = false;
    announceGroupsIfChanged();
}

void SavedConnectionStore::reloadConnections()
{
    QList<SavedConnection> reloaded = StoredRecordList<SavedConnection>::load(m_preferences, connectionsKey);
    // The stored form has no passwords; keep the ones this run holds.
    for (SavedConnection &connection : reloaded) {
        // Matching is by id, so a connection renamed elsewhere keeps its passwords, while one
        // deleted elsewhere loses them with its entry.
        const qsizetype index = indexOf(m_connections, connection.id);
        if (index < 0)
            continue;
        if (connection.password.isEmpty())
            connection.password = m_connections[index].password;
        if (connection.sshPassword.isEmpty())
            connection.sshPassword = m_connections[index].sshPassword;
    }
    // The passwords have to be filled in before this comparison, or each reload would look like a
    // change whenever one is held in memory.
    if (reloaded != m_connections) {
        m_connections = reloaded;
        emit savedConnectionsChanged();
    }
    // Runs even when the connections are unchanged, as the stored group list may differ on its
    // own.
    announceGroupsIfChanged();
}

void SavedConnectionStore::announceGroupsIfChanged()
{
    const QStringList groups = loadConnectionGroups();
    if (groups == m_announcedGroups)
        return;
    // Updated before the signal, so a slot that calls back into the store does not trigger the
    // same announcement again.
    m_announcedGroups = groups;
    emit connectionGroupsChanged();
}
