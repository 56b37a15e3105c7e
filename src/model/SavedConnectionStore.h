#pragma once

#include "model/SavedConnection.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class Preferences;

// The saved connections and their group names, shared by every workspace tab
// of the process. Changes are operations on the store (not "save my whole
// list"), so a tab never overwrites another tab's change with a stale copy;
// every holder hears each change through the signals.
//
// The connection list is held in memory with the passwords of this run; the
// preferences get it under "savedConnections" without passwords. The group
// names are stored under "savedConnectionGroups" as a list of strings.
//
// Main thread only.
class SavedConnectionStore : public QObject {
    Q_OBJECT

public:
    static SavedConnectionStore &shared();
    explicit SavedConnectionStore(Preferences &preferences, QObject *parent = nullptr);

    // In list order, with the passwords held in memory.
    QList<SavedConnection> loadSavedConnections() const;
    // The stored group names followed by the groups the connections name,
    // each name once (first occurrence, exact text).
    QStringList loadConnectionGroups() const;

    // Replaces the connection with the same id in place, or appends it; then
    // adds its group (trimmed) to the group list.
    void saveConnection(const SavedConnection &connection);
    // Removes every connection with that id; its group stays in the list.
    void deleteConnection(const QUuid &id);
    // Appends the trimmed name when it is not empty and not yet listed.
    void addConnectionGroup(const QString &name);
    // Sets the group of the first connection with that id (trimmed; none
    // makes it ungrouped) and adds the group. An unknown id changes nothing.
    void moveConnectionToGroup(const QUuid &id, const std::optional<QString> &group);
    // Moves the dragged group to stand right before the target group.
    void moveConnectionGroup(const QString &dragged, const QString &target);
    // Removes the group and makes its connections ungrouped.
    void deleteConnectionGroup(const QString &name);

    // The stored form of a group list: names trimmed, empty ones dropped,
    // each name once.
    static QStringList cleanedGroupNames(const QStringList &names);

signals:
    void savedConnectionsChanged();
    void connectionGroupsChanged();

private:
    QStringList storedGroups() const;
    void changeStored(const std::function<void()> &change);
    void storeConnections(const QList<SavedConnection> &connections);
    // Stores `groups` completed with the connections' groups.
    void persistGroups(const QStringList &groups);
    void reloadConnections();
    void announceGroupsIfChanged();

    Preferences &m_preferences;
    QList<SavedConnection> m_connections;
    QStringList m_announcedGroups;
    bool m_writing = false;
};
