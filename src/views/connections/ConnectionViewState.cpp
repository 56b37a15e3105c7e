/*
 * Holds what the connection screen shows and turns user actions into changes of the draft, the
 * selection and the view model. Each setter here returns early on an equal value and otherwise
 * stores first and emits afterwards, so listeners read the new value and repeated writes stay
 * silent. Loading a saved connection passes through the keyring and may finish later, so the
 * result is applied only if that connection is still selected. After a deletion the selection is
 * matched again by id against the stored list.
 */
#include "views/connections/ConnectionViewState.h"

#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/ErrorDescription.h"
#include "views/connections/ConnectionDraftRules.h"
#include "views/connections/ConnectionListMemory.h"

ConnectionViewState::ConnectionViewState(AppViewModel &vm, QObject *parent)
    : QObject(parent)
    , m_vm(&vm)
    , m_draft(ConnectionDraftRules::freshDraft())
{
}

ConnectionViewState::~ConnectionViewState()
{
    for (QFuture<void> &attempt : m_runningTestAttempts)
        attempt.cancel();
}

void ConnectionViewState::setDraft(SavedConnection draft)
{
    if (draft == m_draft)
        return;
    // A verdict about other settings would mislead.
    const bool staleResult = ConnectionDraftRules::testedSettingsDiffer(draft, m_draft);
    // The comparison above needs the old draft, so it has to come before this move.
    m_draft = std::move(draft);
    emit draftChanged();
    // Only the verdict is dropped; the running flag is passed back unchanged, so a test in
    // progress still shows as running.
    if (staleResult)
        setTestState(m_isTestingConnection, std::nullopt);
}

void ConnectionViewState::keep() const
{
    ConnectionListMemory &memory = ConnectionListMemory::of(*m_vm);
    memory.selected = m_selectedSaved;
    memory.draft = m_draft;
}

void ConnectionViewState::restore()
{
    const ConnectionListMemory *memory = ConnectionListMemory::find(*m_vm);
    if (!memory)
        return;
    // The kept copy serves only for its id: the selection takes the record as it is stored now,
    // which may have been edited meanwhile.
    if (memory->selected) {
        for (const SavedConnection &saved : m_vm->savedConnections()) {
            if (saved.id == memory->selected->id)
                setSelectedSaved(saved);
        }
    }
    // The kept draft is set directly rather than reloaded from the saved record, so edits not yet
    // saved survive the change of tab.
    setDraft(memory->draft);
}

bool ConnectionViewState::isSelected(const SavedConnection &connection) const
{
    // Only ids are compared, so an older or edited copy of the same connection still counts as
    // selected.
    return m_selectedSaved && m_selectedSaved->id == connection.id;
}

void ConnectionViewState::setShowAddGroup(bool show)
{
    if (show == m_showAddGroup)
        return;
    m_showAddGroup = show;
    emit newGroupDialogChanged();
}

void ConnectionViewState::setNewGroupName(QString name)
{
    if (name == m_newGroupName)
        return;
    m_newGroupName = std::move(name);
    emit newGroupDialogChanged();
}

void ConnectionViewState::setShowGroupPicker(bool show)
{
    if (show == m_showGroupPicker)
        return;
    m_showGroupPicker = show;
    emit pickersChanged();
}

void ConnectionViewState::setShowColorPicker(bool show)
{
    if (show == m_showColorPicker)
        return;
    m_showColorPicker = show;
    emit pickersChanged();
}

void ConnectionViewState::setPendingConnectionDelete(std::optional<SavedConnection> connection)
{
    if (connection == m_pendingConnectionDelete)
        return;
    m_pendingConnectionDelete = std::move(connection);
    emit pendingDeletesChanged();
}

void ConnectionViewState::setPendingGroupDelete(std::optional<QString> group)
{
    if (group == m_pendingGroupDelete)
        return;
    m_pendingGroupDelete = std::move(group);
    emit pendingDeletesChanged();
}

void ConnectionViewState::setSelectedSaved(std::optional<SavedConnection> connection)
{
    if (connection == m_selectedSaved)
        return;
    m_selectedSaved = std::move(connection);
    emit selectionChanged();
}

void ConnectionViewState::setTestState(bool testing, std::optional<ConnectionTestResult> result)
{
    if (testing == m_isTestingConnection && result == m_testResult)
        return;
    m_isTestingConnection = testing;
    m_testResult = std::move(result);
    emit testChanged();
}

// The keyring answers later for a connection that keeps its passwords there
// (at once for any other). An unreadable keyring is not reported here: the
// draft then shows the stored record, whose passwords are empty, and a test
// asks for them.
QCoro::Task<> ConnectionViewState::showSavedInDraft(SavedConnection connection)
{
    // The coroutine may resume after this object is gone, so members are reached through self from
    // then on. The connection is taken by value for the same reason: a reference could dangle
    // across the wait.
    const QPointer<ConnectionViewState> self(this);
    m_draftKeyringProblem.clear();
    const Attempt<SavedConnection> filled = co_await attempt(AppViewModel::fillKeychainCredentials(connection));
    // The screen may have gone, or another connection been selected, meanwhile.
    if (!self || !self->isSelected(connection))
        co_return;
    // Stored before setDraft() so that listeners of draftChanged already find the reason that
    // belongs to the new draft.
    self->m_draftKeyringProblem = filled.error ? describeError(filled.error) : QString();
    self->setDraft(filled.value.value_or(connection));
}

void ConnectionViewState::resetDraft()
{
    m_draftKeyringProblem.clear();
    // Clearing the selection also makes a keyring read still under way fail its isSelected()
    // check, so it cannot overwrite the fresh draft.
    setSelectedSaved(std::nullopt);
    setDraft(ConnectionDraftRules::freshDraft());
    setTestState(m_isTestingConnection, std::nullopt);
}

void ConnectionViewState::loadDraftFromSaved(const SavedConnection &connection)
{
    // The connection must already be selected, otherwise showSavedInDraft() discards what it read.
    // The old verdict goes at once, without waiting for the keyring.
    showSavedInDraft(connection);
    setTestState(m_isTestingConnection, std::nullopt);
}

void ConnectionViewState::resyncSelection()
{
    // A draft that belongs to no saved connection is left as it is. Otherwise the draft is
    // reloaded from the stored record, or reset when that record no longer exists.
    if (!m_selectedSaved)
        return;
    for (const SavedConnection &stored : m_vm->savedConnections()) {
        if (stored.id == m_selectedSaved->id) {
            setSelectedSaved(stored);
            showSavedInDraft(stored);
            return;
        }
    }
    resetDraft();
}

void ConnectionViewState::beginNewGroup(NewGroupTarget target)
{
    // The target is set first because showing the dialog emits a signal whose listeners may read
    // it.
    m_newGroupTarget = target;
    setShowAddGroup(true);
}

void ConnectionViewState::commitNewGroup()
{
    const QString name = m_newGroupName.trimmed();
    // A name of blanks only adds no group, yet the dialog still closes; "  Reports " is added as
    // "Reports".
    if (!name.isEmpty()) {
        m_vm->addConnectionGroup(name);
        if (m_newGroupTarget == NewGroupTarget::draft) {
            SavedConnection draft = m_draft;
            draft.group = name;
            setDraft(std::move(draft));
        }
    }
    // Emptied so that the next New Group dialog starts with a blank field.
    setNewGroupName(QString());
    setShowAddGroup(false);
}

void ConnectionViewState::cancelNewGroup()
{
    setNewGroupName(QString());
    setShowAddGroup(false);
}

QList<SavedConnection> ConnectionViewState::connections(const QString &group) const
{
    QList<SavedConnection> found;
    for (const SavedConnection &connection : m_vm->savedConnections()) {
        if (connection.group == group)
            found.append(connection);
    }
    return found;
}

QList<SavedConnection> ConnectionViewState::ungroupedConnections() const
{
    // A connection outside any group has an empty group name, and QString compares null and empty
    // as equal.
    return connections(QString());
}

void ConnectionViewState::deletePendingConnection()
{
    // A copy is taken because the member can change while the view model and the listeners react
    // to the deletion.
    if (const std::optional<SavedConnection> pending = m_pendingConnectionDelete) {
        m_vm->deleteConnection(pending->id);
        if (isSelected(*pending))
            resetDraft();
        else
            resyncSelection();
    }
    setPendingConnectionDelete(std::nullopt);
}

void ConnectionViewState::deletePendingGroup()
{
    if (const std::optional<QString> pending = m_pendingGroupDelete) {
        m_vm->deleteConnectionGroup(*pending);
        // This matters for a draft with no saved connection selected: resyncSelection() leaves
        // such a draft alone, and it would go on naming the deleted group.
        if (m_draft.group == *pending) {
            SavedConnection draft = m_draft;
            draft.group.clear();
            setDraft(std::move(draft));
        }
        resyncSelection();
    }
    // Clearing the pending name emits pendingDeletesChanged, which is what closes the confirmation
    // dialog.
    setPendingGroupDelete(std::nullopt);
}
