#pragma once

#include "model/SavedConnection.h"
#include "viewmodel/AppViewModel.h"
#include "views/connections/PasswordRequest.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

// The verdict of a connection test: whether it connected, and what to say
// about it (the server's or the connection's error when it did not).
struct ConnectionTestResult {
    bool success = false;
    QString message;

    bool operator==(const ConnectionTestResult &) const = default;
};

// The state of the connection screen of one tab and the operations on it: the
// draft under edit, the saved connection it came from, the connection test,
// the New Group dialog, the pending deletions, the drop highlight and the two
// editor popovers. Widgets read it and call its operations; it reads and
// changes the tab's view model, which it does not own.
//
// Everything runs on the main thread. Only testConnection(), the connect
// tasks and the keychain reads suspend; each outlives the screen safely (a
// test still closes its own service) and its result then goes nowhere.
class ConnectionViewState : public QObject {
    Q_OBJECT

public:
    enum class NewGroupTarget { sidebar, draft };

    explicit ConnectionViewState(AppViewModel &vm, QObject *parent = nullptr);
    ~ConnectionViewState() override;

    AppViewModel &vm() const { return *m_vm; }

    const SavedConnection &draft() const { return m_draft; }
    // Every control of the editor writes through here, keystroke by keystroke.
    void setDraft(SavedConnection draft);
    const std::optional<SavedConnection> &selectedSaved() const { return m_selectedSaved; }
    // Keeps the selection and the draft with the view model, to be taken
    // back by a screen built later for the same tab; a selected connection
    // deleted meanwhile is not selected again.
    void keep() const;
    void restore();
    bool isSelected(const SavedConnection &connection) const;
    bool isTestingConnection() const { return m_isTestingConnection; }
    const std::optional<ConnectionTestResult> &testResult() const { return m_testResult; }

    bool showAddGroup() const { return m_showAddGroup; }
    void setShowAddGroup(bool show);
    const QString &newGroupName() const { return m_newGroupName; }
    void setNewGroupName(QString name);
    NewGroupTarget newGroupTarget() const { return m_newGroupTarget; }

    bool showGroupPicker() const { return m_showGroupPicker; }
    void setShowGroupPicker(bool show);
    bool showColorPicker() const { return m_showColorPicker; }
    void setShowColorPicker(bool show);

    const std::optional<SavedConnection> &pendingConnectionDelete() const { return m_pendingConnectionDelete; }
    void setPendingConnectionDelete(std::optional<SavedConnection> connection);
    const std::optional<QString> &pendingGroupDelete() const { return m_pendingGroupDelete; }
    void setPendingGroupDelete(std::optional<QString> group);

    // Draft operations.
    void resetDraft();
    void loadDraftFromSaved(const SavedConnection &connection);
    void resyncSelection();

    // The New Group dialog.
    void beginNewGroup(NewGroupTarget target);
    void commitNewGroup();
    void cancelNewGroup();

    // Sections of the saved list, in stored order.
    QList<SavedConnection> connections(const QString &group) const;
    QList<SavedConnection> ungroupedConnections() const;

    // Deletions, each after its confirmation.
    void deletePendingConnection();
    void deletePendingGroup();

    // The saved list's row actions. clickCount is that of the click that
    // selects: the second click of a double click also connects.
    void selectSavedConnection(const SavedConnection &connection, int clickCount = 1);
    // Reads the passwords from the keychain first, when the connection keeps
    // them there.
    QCoro::Task<> duplicateConnection(SavedConnection connection);
    void removeFromGroup(const SavedConnection &connection);

    // Drag and drop: the highlighted target and what a drop does.
    const std::optional<QString> &hoveredDropTarget() const { return m_hoveredDropTarget; }
    bool isDropTargeted(const QString &key) const;
    void setDropTargeted(const QString &key, bool targeted);
    void performConnectionDrop(const QString &payload, const std::optional<QString> &targetGroup);

    // The editor's buttons.
    bool canTestConnection() const;
    bool canSaveDraft() const;
    bool canConnectDraft() const;
    // The draft as stored, or none when Save refused it (a port out of
    // range, reported through the view model's error message).
    std::optional<SavedConnection> saveDraft();
    void connectDraft();
    QCoro::Task<> testConnection();

    // The prompt over the tab that asks for the passwords a connect or a test
    // cannot have otherwise (see PasswordRequest); set while it is up.
    const std::optional<PasswordRequest> &passwordPrompt() const { return m_passwordPrompt; }
    // The prompt's answer: the connection with the typed passwords is
    // connected or tested. A password the server accepts is kept for the
    // rest of the run (in the saved list and the draft) when the connection
    // keeps none; a refused one, or one typed past an unreadable keyring, is
    // not.
    void answerPasswordPrompt(SavedConnection answered);
    // Whether the draft is a saved connection whose password is asked for
    // before it is connected or tested: it keeps none, or the keyring could
    // not give it.
    bool draftPasswordIsAsked() const;
    void cancelPasswordPrompt();

signals:
    void draftChanged();
    void selectionChanged();
    void testChanged();
    void newGroupDialogChanged();
    void pickersChanged();
    void pendingDeletesChanged();
    void hoveredDropTargetChanged();
    void passwordPromptChanged();

private:
    void setSelectedSaved(std::optional<SavedConnection> connection);
    void setTestState(bool testing, std::optional<ConnectionTestResult> result);
    void setHoveredDropTarget(std::optional<QString> key);
    QCoro::Task<> showSavedInDraft(SavedConnection connection);
    QCoro::Task<> startConnect(SavedConnection connection);
    QCoro::Task<> connectNow(SavedConnection connection);
    QCoro::Task<> connectAnswered(PasswordRequest request);
    QCoro::Task<> testAnswered(PasswordRequest request);
    QCoro::Task<bool> runTest(SavedConnection tested);
    void showFailedConnect();
    static void keepPasswordsForRun(AppViewModel &vm, const SavedConnection &accepted);
    void keepPasswordsInDraft(const SavedConnection &accepted);
    void setPasswordPrompt(std::optional<PasswordRequest> request);

    QPointer<AppViewModel> m_vm;
    SavedConnection m_draft;
    std::optional<SavedConnection> m_selectedSaved;
    bool m_isTestingConnection = false;
    std::optional<ConnectionTestResult> m_testResult;
    bool m_showAddGroup = false;
    QString m_newGroupName;
    NewGroupTarget m_newGroupTarget = NewGroupTarget::draft;
    std::optional<QString> m_hoveredDropTarget;
    bool m_showGroupPicker = false;
    bool m_showColorPicker = false;
    std::optional<SavedConnection> m_pendingConnectionDelete;
    std::optional<QString> m_pendingGroupDelete;
    std::optional<PasswordRequest> m_passwordPrompt;
    // Why the keyring could not fill the draft's passwords; empty when it
    // did, or the draft keeps none there.
    QString m_draftKeyringProblem;
    // The connect attempts of tests still running, cancelled when the screen
    // goes away so that they end (and close their service) at once.
    QList<QFuture<void>> m_runningTestAttempts;
};
