#pragma once

#include "views/common/CommitsViewState.h"

#include <QPointer>
#include <QWidget>

class AlertDialog;
class AppViewModel;
class PresentationSlot;
class ConnectionViewState;
class Preferences;
class SavedConnectionList;

// The screen of a workspace tab that is not connected: the saved-connection
// list beside the connection editor, and the screen's dialogs ("Error",
// "New Group", the two delete confirmations and the password prompt), each
// shown while the state field that drives it is set.
class ConnectionView : public QWidget, public CommitsViewState {
    Q_OBJECT

public:
    ConnectionView(AppViewModel &vm, QWidget *parent = nullptr);
    ConnectionView(AppViewModel &vm, Preferences &preferences, QWidget *parent = nullptr);
    ~ConnectionView() override;

    ConnectionViewState &state() const { return *m_state; }

    // Keeps the selection and the draft in the view model for the next
    // screen built for this tab.
    void commitViewState() override;

    // The list pane's width: the stored sidebar width held to 220...340.
    static int listPaneWidth(double storedSidebarWidth);

private:
    void applySidebarWidth();
    void syncErrorAlert();
    void syncNewGroupDialog();
    void syncDeleteConnection();
    void syncDeleteGroup();
    void syncPasswordPrompt();

    ConnectionViewState *m_state;
    Preferences &m_preferences;
    SavedConnectionList *m_list;
    QPointer<AlertDialog> m_errorAlert;
    QPointer<AlertDialog> m_newGroupDialog;
    QPointer<AlertDialog> m_deleteConnectionDialog;
    QPointer<AlertDialog> m_deleteGroupDialog;
    PresentationSlot *m_passwordPrompt;
};
