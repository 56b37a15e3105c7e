// The saved list's operations: selecting, duplicating, ungrouping and drops.
#include "views/connections/ConnectionViewState.h"

#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/ErrorDescription.h"
#include "views/connections/ConnectionDraftRules.h"
#include "views/connections/ConnectionDrop.h"

// The row is selected and loaded into the draft whatever the click count. A count of exactly 2
// also connects, using the connection as passed in rather than the draft. While the view model is
// loading or a test is running, a double click only selects.
void ConnectionViewState::selectSavedConnection(const SavedConnection &connection, int clickCount)
{
    setSelectedSaved(connection);
    loadDraftFromSaved(connection);
    if (clickCount == 2 && !m_vm->isLoading() && !m_isTestingConnection)
        startConnect(connection);
}

// Taken by value because the coroutine suspends while the credentials are fetched, and a reference
// could be gone by the time it resumes. The screen or its view model may also have gone, so both
// are checked before use.
QCoro::Task<> ConnectionViewState::duplicateConnection(SavedConnection connection)
{
    const QPointer<ConnectionViewState> self(this);
    const Attempt<SavedConnection> filled = co_await attempt(AppViewModel::fillKeychainCredentials(connection));
    if (!self || !self->m_vm)
        co_return;
    if (filled.error) {
        self->m_vm->setErrorMessage(describeError(filled.error));
        co_return;
    }
    SavedConnection copy = *filled.value;
    // A new id keeps the copy apart from its source, since saved connections are looked up by id.
    copy.id = QUuid::createUuid();
    copy.name = ConnectionDraftRules::uniqueDuplicateName(copy, self->m_vm->savedConnections());
    self->m_vm->saveConnection(copy);
    self->setSelectedSaved(copy);
    self->setDraft(copy);
    // An earlier test verdict does not belong to the copy, so it is cleared, while the
    // running-test flag is passed on unchanged.
    self->setTestState(self->m_isTestingConnection, std::nullopt);
}

void ConnectionViewState::removeFromGroup(const SavedConnection &connection)
{
    m_vm->moveConnectionToGroup(connection.id, std::nullopt);
    resyncSelection();
}

bool ConnectionViewState::isDropTargeted(const QString &key) const
{
    return m_hoveredDropTarget == key;
}

void ConnectionViewState::setDropTargeted(const QString &key, bool targeted)
{
    // Leaving a target clears only its own highlight, never one that the
    // target entered next has already set.
    if (targeted)
        setHoveredDropTarget(key);
    else if (m_hoveredDropTarget == key)
        setHoveredDropTarget(std::nullopt);
}

// Setting the key already held returns early, so the signal goes out only on a real change.
void ConnectionViewState::setHoveredDropTarget(std::optional<QString> key)
{
    if (key == m_hoveredDropTarget)
        return;
    m_hoveredDropTarget = std::move(key);
    emit hoveredDropTargetChanged();
}

void ConnectionViewState::performConnectionDrop(const QString &payload, const std::optional<QString> &targetGroup)
{
    const ConnectionDrop::Action action = ConnectionDrop::plan(payload, targetGroup);
    if (const auto *move = std::get_if<ConnectionDrop::MoveGroup>(&action)) {
        m_vm->moveConnectionGroup(move->dragged, move->target);
    } else if (const auto *move = std::get_if<ConnectionDrop::MoveConnection>(&action)) {
        m_vm->moveConnectionToGroup(move->id, move->group);
        resyncSelection();
    }
    // Runs for each plan, including one that moves nothing, so no highlight outlasts the drop.
    setHoveredDropTarget(std::nullopt);
}
