/*
 * Assembles the connection screen and keeps its dialogs in step with the state. A user action
 * changes a field of ConnectionViewState or the view model, the change signal runs the matching
 * sync method, and that method opens, updates or closes its dialog from the field's current value.
 * Dialog buttons only call back into the state, whose next signal then closes the dialog. The
 * alerts are parented to the window and can outlive this screen, so their button actions hold
 * guarded pointers.
 */
#include "views/connections/ConnectionView.h"

#include "model/Preferences.h"
#include "viewmodel/AppViewModel.h"
#include "views/common/AlertDialog.h"
#include "model/PreferenceValues.h"
#include "look/Appearance.h"
#include "views/connections/ConnectionDraftRules.h"
#include "views/connections/ConnectionEditor.h"
#include "views/connections/ConnectionViewState.h"
#include "views/connections/SavedConnectionList.h"
#include "views/common/PresentationSlot.h"
#include "views/common/SeparatorLine.h"
#include "views/connections/PasswordPromptSheet.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace {

const QString sidebarWidthKey = QStringLiteral("preferences.sidebarWidth");

// Opens a dialog the view keeps a guarded pointer to; it deletes itself when closed.
AlertDialog *openAlert(AlertDialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// Forgets the dialog at once: it is deleted only later, and a message that
// arrives meanwhile must open a new one rather than go to the closing one.
void closeAlert(QPointer<AlertDialog> &dialog)
{
    // The raw pointer is taken first because the member is cleared before close(). A sync that
    // runs during close() then finds no dialog to close a second time.
    if (AlertDialog *closing = dialog) {
        dialog = nullptr;
        closing->close();
    }
}

}

ConnectionView::ConnectionView(AppViewModel &vm, QWidget *parent)
    : ConnectionView(vm, Preferences::shared(), parent)
{
}

// m_state is declared first in the class and so is built first; the list and the password prompt
// slot both use it in their initializers.
ConnectionView::ConnectionView(AppViewModel &vm, Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_state(new ConnectionViewState(vm, this))
    , m_preferences(preferences)
    , m_list(new SavedConnectionList(*m_state, this))
    , m_passwordPrompt(new PresentationSlot([state = m_state] { state->cancelPasswordPrompt(); }, this))
{
    setObjectName(QStringLiteral("connectionScreen"));
    // Restoring comes before the editor is created, so the editor is built over the draft that was
    // kept rather than over a fresh one.
    m_state->restore();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list);
    layout->addWidget(new SeparatorLine(Qt::Vertical, this));
    layout->addWidget(new ConnectionEditor(*m_state, this), 1);

    applySidebarWidth();
    QObject::connect(&m_preferences, &Preferences::changed, this, [this](const QString &key) {
        if (key == sidebarWidthKey)
            applySidebarWidth();
    });
    QObject::connect(&vm, &AppViewModel::errorMessageChanged, this, &ConnectionView::syncErrorAlert);
    QObject::connect(m_state, &ConnectionViewState::newGroupDialogChanged, this, &ConnectionView::syncNewGroupDialog);
    // One signal covers both kinds of pending deletion, so both dialogs are checked; for the one
    // that did not change this closes nothing or sets the same message again.
    QObject::connect(m_state, &ConnectionViewState::pendingDeletesChanged, this, [this] {
        syncDeleteConnection();
        syncDeleteGroup();
    });
    QObject::connect(m_state, &ConnectionViewState::passwordPromptChanged, this, &ConnectionView::syncPasswordPrompt);
    // The view model may already hold an error from before this screen existed, and no signal will
    // announce it again. The other dialogs need no such first call, since restore() brings back
    // only the selection and the draft.
    syncErrorAlert();
}

ConnectionView::~ConnectionView()
{
    // The dialogs hang on the window, not on this screen; they go with it.
    for (AlertDialog *dialog : {m_errorAlert.data(), m_newGroupDialog.data(), m_deleteConnectionDialog.data(),
                                m_deleteGroupDialog.data()})
        delete dialog;
}

void ConnectionView::commitViewState()
{
    // The destructor does not do this, so it has to be called while the screen still exists or the
    // selection and draft are lost.
    m_state->keep();
}

int ConnectionView::listPaneWidth(double storedSidebarWidth)
{
    // The lower bound is applied first, then the upper, and the fraction is cut off: 180 gives
    // 220, 275.6 gives 275 and 500 gives 340.
    return int(qMin(qMax(220.0, storedSidebarWidth), 340.0));
}

void ConnectionView::applySidebarWidth()
{
    // The width is fixed, so the editor, the only item with a stretch factor, takes up all the
    // remaining space.
    m_list->setFixedWidth(listPaneWidth(PreferenceValues::number(m_preferences, sidebarWidthKey, 240)));
}

void ConnectionView::syncErrorAlert()
{
    AppViewModel &vm = m_state->vm();
    const std::optional<QString> &message = vm.errorMessage();
    if (!message) {
        closeAlert(m_errorAlert);
        return;
    }
    // An alert that is already up is reused, so a second error replaces the text instead of
    // stacking another dialog on the window.
    if (!m_errorAlert) {
        m_errorAlert = openAlert([this, &vm] {
            auto *alert = new AlertDialog(QStringLiteral("Error"), window());
            alert->setObjectName(QStringLiteral("errorAlert"));
            alert->addButton(QStringLiteral("OK"), AlertDialog::Role::cancel,
                             [vm = QPointer<AppViewModel>(&vm)] {
                                 if (vm)
                                     vm->setErrorMessage(std::nullopt);
                             });
            return alert;
        }());
    }
    m_errorAlert->setMessage(*message);
}

void ConnectionView::syncNewGroupDialog()
{
    if (!m_state->showAddGroup()) {
        closeAlert(m_newGroupDialog);
        return;
    }
    // newGroupDialogChanged also fires for each edit of the name. Returning here leaves the open
    // dialog and its text cursor alone while the user types.
    if (m_newGroupDialog)
        return;
    auto *dialog = new AlertDialog(QStringLiteral("New Group"), window());
    dialog->setObjectName(QStringLiteral("newGroupDialog"));
    auto *name = new QLineEdit(m_state->newGroupName(), dialog);
    name->setObjectName(QStringLiteral("groupNameField"));
    name->setPlaceholderText(QStringLiteral("Group name"));
    QPalette namePalette = name->palette();
    namePalette.setColor(QPalette::PlaceholderText, Appearance::placeholderText(namePalette));
    name->setPalette(namePalette);
    // With m_state as the receiver, Qt drops this connection when the state is destroyed; the
    // button lambdas below have no such receiver and check a QPointer instead.
    QObject::connect(name, &QLineEdit::textEdited, m_state, &ConnectionViewState::setNewGroupName);
    dialog->addContent(name);
    QPointer<ConnectionViewState> state(m_state);
    dialog->addButton(QStringLiteral("Add"), AlertDialog::Role::normal, [state] {
        if (state)
            state->commitNewGroup();
    });
    dialog->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, [state] {
        if (state)
            state->cancelNewGroup();
    });
    m_newGroupDialog = openAlert(dialog);
    name->setFocus();
}

void ConnectionView::syncDeleteConnection()
{
    const std::optional<SavedConnection> &pending = m_state->pendingConnectionDelete();
    if (!pending) {
        closeAlert(m_deleteConnectionDialog);
        return;
    }
    // Delete and Cancel both end with the pending field cleared, which emits pendingDeletesChanged
    // and leads back here to the closing branch above.
    if (!m_deleteConnectionDialog) {
        auto *dialog = new AlertDialog(QStringLiteral("Delete this connection?"), window());
        dialog->setObjectName(QStringLiteral("deleteConnectionDialog"));
        QPointer<ConnectionViewState> state(m_state);
        dialog->addButton(QStringLiteral("Delete"), AlertDialog::Role::destructive, [state] {
            if (state)
                state->deletePendingConnection();
        });
        dialog->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, [state] {
            if (state)
                state->setPendingConnectionDelete(std::nullopt);
        });
        m_deleteConnectionDialog = openAlert(dialog);
    }
    // Set on every pass, not just on creation, so a dialog that stays open names the connection
    // now pending.
    m_deleteConnectionDialog->setMessage(QStringLiteral("Delete ") + ConnectionDraftRules::displayTitle(*pending)
                                         + QStringLiteral("?"));
}

void ConnectionView::syncDeleteGroup()
{
    const std::optional<QString> &pending = m_state->pendingGroupDelete();
    if (!pending) {
        closeAlert(m_deleteGroupDialog);
        return;
    }
    if (!m_deleteGroupDialog) {
        auto *dialog = new AlertDialog(QStringLiteral("Delete this group?"), window());
        dialog->setObjectName(QStringLiteral("deleteGroupDialog"));
        QPointer<ConnectionViewState> state(m_state);
        dialog->addButton(QStringLiteral("Delete Group"), AlertDialog::Role::destructive, [state] {
            if (state)
                state->deletePendingGroup();
        });
        dialog->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, [state] {
            if (state)
                state->setPendingGroupDelete(std::nullopt);
        });
        m_deleteGroupDialog = openAlert(dialog);
    }
    // For a pending group "Reports" the text reads "Delete Reports? Saved servers in that group
    // will be moved to Ungrouped."
    m_deleteGroupDialog->setMessage(QStringLiteral("Delete ") + *pending
                                    + QStringLiteral("? Saved servers in that group will be moved to Ungrouped."));
}

void ConnectionView::syncPasswordPrompt()
{
    const std::optional<PasswordRequest> &request = m_state->passwordPrompt();
    ConnectionViewState *state = m_state;
    // The key joins the connection's id with the purpose, so a request for the same connection but
    // another purpose counts as a different one. Without a request the key is an invalid QVariant.
    const QVariant key = request ? QVariant(request->connection.id.toString() + QString::number(int(request->purpose)))
                                 : QVariant();
    // The factory dereferences request, so it may run only while a request is set.
    m_passwordPrompt->sync(key, [this, state, &request]() -> QDialog * {
        return new PasswordPromptSheet(
            *request, [state](SavedConnection answered) { state->answerPasswordPrompt(std::move(answered)); },
            window());
    });
}
