/*
 * Checks how the connection screen keeps its draft, its selection, the saved list and the groups
 * in step when records are saved, deleted, duplicated, grouped or dragged. Tests act through typed
 * fields and clicks or by calling the view state directly, then compare the draft with what the
 * view model stores and what the widgets show. Deletions pass through a pending value in the
 * state, which brings up a dialog that the test finds by name and answers. No database server is
 * contacted, but one test stores a password in the keyring.
 */
#include "ConnectionViewFixture.h"

#include "views/common/AlertDialog.h"
#include "views/connections/ConnectionDrop.h"
#include "views/connections/SavedConnectionRow.h"
#include "views/common/WrappedTextLabel.h"
#include "support/TaskWait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

// Adds helpers that store records and answer dialogs. Tests call dialog() again after each step
// instead of keeping the pointer, because an answered dialog is no longer shown.
class ConnectionViewStateTest : public ConnectionViewFixture {
protected:
    // The task from saveConnection() is not waited for: tests count on the record being listed
    // when this returns. The returned copy carries the same id as the stored record, so it can be
    // used to select, delete or drag it. An empty group means ungrouped.
    SavedConnection saved(const QString &name, const QString &group = QString())
    {
        SavedConnection connection;
        connection.name = name;
        connection.host = QStringLiteral("db.example.org");
        connection.user = QStringLiteral("app");
        connection.group = group;
        m_vm->saveConnection(connection);
        return connection;
    }

    // Keeps the list's order, so comparing the result checks the order as well as the members.
    QStringList names(const QList<SavedConnection> &connections) const
    {
        QStringList result;
        for (const SavedConnection &connection : connections)
            result.append(connection.name);
        return result;
    }

    // The dialog of that name, once it is shown.
    AlertDialog *dialog(const QString &name) const
    {
        // Lets a dialog that was just requested or answered appear or go before the search. Hidden
        // ones are passed over, so a closed dialog that still exists counts as gone, and null
        // means none is shown.
        QApplication::processEvents();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<AlertDialog *>(widget); found && found->objectName() == name && found->isVisible())
                return found;
        }
        // Covers a dialog that is a child inside the screen's window and so is missing from the
        // top-level widgets.
        for (auto *found : m_view->window()->findChildren<AlertDialog *>(name)) {
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }

    // Matches the button's label exactly. A failure here ends only this helper, not the calling
    // test, which runs on to its own checks.
    void press(AlertDialog *alert, const QString &buttonText) const
    {
        ASSERT_NE(alert, nullptr);
        for (QPushButton *button : alert->findChildren<QPushButton *>()) {
            if (button->text() == buttonText) {
                QTest::mouseClick(button, Qt::LeftButton);
                QApplication::processEvents();
                // Stops at the first match, as the click may have closed the dialog and the
                // remaining buttons in the list may be gone.
                return;
            }
        }
        FAIL() << "no button " << buttonText.toStdString();
    }
};

TEST_F(ConnectionViewStateTest, FreshDraftDisablesEveryButton)
{
    for (const char *name : {"testConnectionButton", "saveButton", "connectButton"})
        EXPECT_FALSE(child<QAbstractButton>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("portField"))->text(), QStringLiteral("3306"));
    type(QStringLiteral("hostField"), QStringLiteral("db1"));
    // A host is enough to save, but connecting also needs a user.
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("saveButton"))->isEnabled());
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("connectButton"))->isEnabled());
    type(QStringLiteral("userField"), QStringLiteral("root"));
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("connectButton"))->isEnabled());
    // The draft is complete by now, so loading alone must be what disables the buttons.
    m_vm->setIsLoading(true);
    for (const char *name : {"testConnectionButton", "saveButton", "connectButton"})
        EXPECT_FALSE(child<QAbstractButton>(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(ConnectionViewStateTest, PortFieldShowsWhatTheDraftHolds)
{
    // The letter in "33a06" is dropped and leading zeros vanish. A lone "0" and the non-ASCII
    // digits leave an empty field and port 0. In "70000" the last digit would pass 65535, the
    // highest port, so it is refused and 7000 stays.
    const struct {
        const char *typed;
        qint64 port;
        const char *shown;
    } cases[] = {{"33a06", 3306, "3306"}, {"0080", 80, "80"}, {"0", 0, ""}, {"\u0663\u0663", 0, ""}, {"70000", 7000, "7000"}};
    for (const auto &c : cases) {
        type(QStringLiteral("portField"), QString::fromUtf8(c.typed));
        EXPECT_EQ(state().draft().port, c.port) << c.typed;
        EXPECT_EQ(child<QLineEdit>(QStringLiteral("portField"))->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(ConnectionViewStateTest, SaveNamesTheDraftAndListsItUnderItsGroup)
{
    type(QStringLiteral("hostField"), QStringLiteral("db1"));
    type(QStringLiteral("userField"), QStringLiteral("root"));
    click(QStringLiteral("newGroupForDraftButton"));
    AlertDialog *newGroup = dialog(QStringLiteral("newGroupDialog"));
    ASSERT_NE(newGroup, nullptr);
    // The spaces around the name are trimmed: the draft and the group list both get "Reports".
    QTest::keyClicks(newGroup->findChild<QLineEdit *>(QStringLiteral("groupNameField")), QStringLiteral("  Reports "));
    press(newGroup, QStringLiteral("Add"));
    EXPECT_EQ(state().draft().group, QStringLiteral("Reports"));
    EXPECT_EQ(m_vm->connectionGroups(), QStringList{QStringLiteral("Reports")});

    // The name field is still empty, so saving builds the name from user and host and writes it
    // back into the form.
    click(QStringLiteral("saveButton"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("nameField"))->text(), QStringLiteral("root@db1"));
    ASSERT_EQ(m_vm->savedConnections().size(), 1);
    EXPECT_EQ(m_vm->savedConnections().first().group, QStringLiteral("Reports"));
    ASSERT_TRUE(state().selectedSaved().has_value());

    // The list shows the group's header, then the connection, selected.
    QTRY_VERIFY(m_view->findChild<QWidget *>(QStringLiteral("savedConnectionRow")) != nullptr);
    QWidget *header = child(QStringLiteral("groupHeader"));
    QWidget *row = child(QStringLiteral("savedConnectionRow"));
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("rowTitle"))->text(), QStringLiteral("root@db1"));
    EXPECT_EQ(header->findChild<QLabel *>(QStringLiteral("sectionCaption"))->text(), QStringLiteral("1 server"));
    EXPECT_LT(header->y(), row->y());
    EXPECT_TRUE(row->findChild<QWidget *>(QStringLiteral("deleteConnectionButton"))->isVisible());
    // With no ungrouped record there is no header for that section.
    EXPECT_EQ(m_view->findChild<QWidget *>(QStringLiteral("ungroupedHeader")), nullptr);

    // Saving again updates the record with the draft's id and adds no second one.
    click(QStringLiteral("saveButton"));
    EXPECT_EQ(m_vm->savedConnections().size(), 1);
}

TEST_F(ConnectionViewStateTest, NewGroupFromTheListLeavesTheDraftAlone)
{
    click(QStringLiteral("newGroupButton"));
    AlertDialog *newGroup = dialog(QStringLiteral("newGroupDialog"));
    ASSERT_NE(newGroup, nullptr);
    QTest::keyClicks(newGroup->findChild<QLineEdit *>(), QStringLiteral("Ops"));
    press(newGroup, QStringLiteral("Add"));
    EXPECT_EQ(m_vm->connectionGroups(), QStringList{QStringLiteral("Ops")});
    // The same dialog opened from the form's button puts the new group into the draft; opened from
    // the list it must not.
    EXPECT_TRUE(state().draft().group.isEmpty());

    click(QStringLiteral("newGroupButton"));
    newGroup = dialog(QStringLiteral("newGroupDialog"));
    // A name of nothing but spaces adds no group even when Add is pressed. This and the cancelled
    // name after it are checked together by the group list below.
    QTest::keyClicks(newGroup->findChild<QLineEdit *>(), QStringLiteral("   "));
    press(newGroup, QStringLiteral("Add"));
    click(QStringLiteral("newGroupButton"));
    newGroup = dialog(QStringLiteral("newGroupDialog"));
    QTest::keyClicks(newGroup->findChild<QLineEdit *>(), QStringLiteral("Dropped"));
    press(newGroup, QStringLiteral("Cancel"));
    EXPECT_EQ(m_vm->connectionGroups(), QStringList{QStringLiteral("Ops")});
    // The typed name is cleared on Cancel too, so it cannot turn up the next time the dialog
    // opens.
    EXPECT_TRUE(state().newGroupName().isEmpty());
    EXPECT_FALSE(state().showAddGroup());
}

TEST_F(ConnectionViewStateTest, DeletingTheSelectedConnectionStartsAFreshDraft)
{
    // Saved without a name, so the question must fall back on user@host.
    const SavedConnection prod = saved(QString());
    state().selectSavedConnection(prod);
    // Kept to show that the deletion starts a draft with a new id, not the old one with its fields
    // emptied.
    const QUuid draftId = state().draft().id;
    // Setting the pending value is what opens the dialog; either answer must clear it again.
    state().setPendingConnectionDelete(prod);
    AlertDialog *confirm = dialog(QStringLiteral("deleteConnectionDialog"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message(), QStringLiteral("Delete app@db.example.org?"));
    press(confirm, QStringLiteral("Delete"));
    EXPECT_TRUE(m_vm->savedConnections().isEmpty());
    EXPECT_FALSE(state().selectedSaved().has_value());
    EXPECT_NE(state().draft().id, draftId);
    EXPECT_FALSE(state().pendingConnectionDelete().has_value());
}

TEST_F(ConnectionViewStateTest, DeletingAnotherConnectionReloadsTheSelectedDraft)
{
    const SavedConnection a = saved(QStringLiteral("A"));
    const SavedConnection b = saved(QStringLiteral("B"));
    state().selectSavedConnection(a);
    // Makes an unsaved edit in A. Deleting B reloads A's draft from its saved record, so the edit
    // is expected to be lost.
    SavedConnection edited = state().draft();
    edited.host = QStringLiteral("edited");
    state().setDraft(edited);
    state().setPendingConnectionDelete(b);
    press(dialog(QStringLiteral("deleteConnectionDialog")), QStringLiteral("Delete"));
    EXPECT_EQ(names(m_vm->savedConnections()), QStringList{QStringLiteral("A")});
    EXPECT_EQ(state().draft().host, QStringLiteral("db.example.org"));

    // Cancel must leave the record in place and still clear the pending value, or the question
    // would stay open in the state.
    state().setPendingConnectionDelete(a);
    press(dialog(QStringLiteral("deleteConnectionDialog")), QStringLiteral("Cancel"));
    EXPECT_EQ(m_vm->savedConnections().size(), 1);
    EXPECT_FALSE(state().pendingConnectionDelete().has_value());
}

TEST_F(ConnectionViewStateTest, DeletingAGroupUngroupsItsConnectionsAndTheDraft)
{
    const SavedConnection a = saved(QStringLiteral("A"), QStringLiteral("Ops"));
    state().selectSavedConnection(a);
    state().setPendingGroupDelete(QStringLiteral("Ops"));
    AlertDialog *confirm = dialog(QStringLiteral("deleteGroupDialog"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message(),
              QStringLiteral("Delete Ops? Saved servers in that group will be moved to Ungrouped."));
    press(confirm, QStringLiteral("Delete Group"));
    // The record itself survives; its group has to be emptied in the draft and in the selected
    // record as well, or the next save could bring the group back.
    EXPECT_TRUE(m_vm->connectionGroups().isEmpty());
    EXPECT_TRUE(state().draft().group.isEmpty());
    EXPECT_TRUE(state().selectedSaved()->group.isEmpty());
}

TEST_F(ConnectionViewStateTest, ErrorAlertShowsTheMessageAndOkClearsIt)
{
    m_vm->setErrorMessage(QStringLiteral("<b>Access denied</b>"));
    AlertDialog *alert = dialog(QStringLiteral("errorAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), QStringLiteral("<b>Access denied</b>"));
    // Drawn as the characters it holds, never read as markup.
    EXPECT_NE(alert->findChild<WrappedTextLabel *>(QStringLiteral("alertMessage")), nullptr);
    press(alert, QStringLiteral("OK"));
    EXPECT_FALSE(m_vm->errorMessage().has_value());

    // An empty message is still an error, because the optional holds a value: the alert must open,
    // and Escape must clear it as OK does.
    m_vm->setErrorMessage(QString());
    alert = dialog(QStringLiteral("errorAlert"));
    ASSERT_NE(alert, nullptr);
    QTest::keyClick(alert, Qt::Key_Escape);
    EXPECT_FALSE(m_vm->errorMessage().has_value());
}

TEST_F(ConnectionViewStateTest, ReturnNeverConfirmsADeletionAndClosesAnError)
{
    // Saving a record with a group also lists that group, which gives the second case a header to
    // delete. The cases share this one record, so a deletion in one would fail the checks of those
    // that follow.
    saved(QStringLiteral("Prod"), QStringLiteral("Ops"));
    const struct {
        const char *dialogName;
        std::function<void()> open;
    } cases[] = {
        {"deleteConnectionDialog",
         [&] {
             SavedConnectionRow *row = nullptr;
             // The row is built some time after the save, so it is waited for. A failed assertion
             // leaves only this lambda; the check for a shown dialog then stops the test.
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] { return row = m_view->findChild<SavedConnectionRow *>(QStringLiteral("savedConnectionRow")); }));
             QTest::mouseClick(row, Qt::LeftButton);
             click(QStringLiteral("deleteConnectionButton"));
         }},
        {"deleteGroupDialog", [&] { click(QStringLiteral("deleteGroupButton")); }},
        {"errorAlert", [&] { m_vm->setErrorMessage(QStringLiteral("Connection failed: refused")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialogName);
        c.open();
        AlertDialog *shown = dialog(QString::fromLatin1(c.dialogName));
        ASSERT_NE(shown, nullptr);
        QTest::keyClick(shown, Qt::Key_Return);
        QApplication::processEvents();
        // Return has to close the dialog as well as delete nothing: for a deletion it acts as
        // Cancel, for an error as OK. The checks below look for the untouched record and group and
        // for cleared pending values.
        EXPECT_EQ(dialog(QString::fromLatin1(c.dialogName)), nullptr) << "Return leaves the dialog open";
        EXPECT_EQ(m_vm->savedConnections().size(), 1);
        EXPECT_EQ(m_vm->connectionGroups(), QStringList{QStringLiteral("Ops")});
        EXPECT_FALSE(state().pendingConnectionDelete().has_value());
        EXPECT_FALSE(state().pendingGroupDelete().has_value());
        EXPECT_FALSE(m_vm->errorMessage().has_value());
    }
}

TEST_F(ConnectionViewStateTest, DuplicateTakesTheNextFreeNameAndBecomesTheSelection)
{
    const SavedConnection prod = saved(QStringLiteral("Prod"), QStringLiteral("Ops"));
    // Takes the first name a copy would get, so the duplicate of "Prod" has to become "Prod Copy
    // 2".
    saved(QStringLiteral("Prod Copy"));
    state().duplicateConnection(prod);
    ASSERT_EQ(m_vm->savedConnections().size(), 3);
    // A duplicate is added at the end of the list, with an id of its own but the group of its
    // source.
    const SavedConnection copy = m_vm->savedConnections().last();
    EXPECT_EQ(copy.name, QStringLiteral("Prod Copy 2"));
    EXPECT_EQ(copy.group, QStringLiteral("Ops"));
    EXPECT_NE(copy.id, prod.id);
    EXPECT_EQ(state().selectedSaved()->id, copy.id);
    EXPECT_EQ(state().draft().id, copy.id);
}

// The keyring answers after the click; an answer for a connection no longer
// selected must not replace the draft of the one that is.
TEST_F(ConnectionViewStateTest, KeychainPasswordsReachTheDraftOfTheConnectionStillSelected)
{
    SavedConnection secret;
    secret.name = QStringLiteral("Secret");
    secret.host = QStringLiteral("db.example.org");
    secret.password = QStringLiteral("kept in the keyring");
    secret.storesPasswordInKeychain = true;
    // Waited for, unlike in saved(): the password must be in the keyring before the selections
    // below read it.
    run(m_vm->saveConnection(secret));
    const SavedConnection plain = saved(QStringLiteral("Plain"));

    // Starts a keyring read for the secret record; the next line selects another record before the
    // answer can be handled.
    state().selectSavedConnection(m_vm->savedConnections().first());
    state().selectSavedConnection(plain);
    // Jobs run in order: once this read is done, the selection's read is too.
    waitForTask(AppViewModel::fillKeychainCredentials(secret));
    QApplication::processEvents();
    EXPECT_EQ(state().draft().id, plain.id);

    state().selectSavedConnection(m_vm->savedConnections().first());
    // The password reaches the draft later than the selection, so it is polled for while the event
    // loop runs.
    QTRY_COMPARE_WITH_TIMEOUT(state().draft().password, secret.password, 15000);
    EXPECT_EQ(state().draft().id, secret.id);
    run(m_vm->deleteConnection(secret.id));
}

TEST_F(ConnectionViewStateTest, RemoveFromGroupIsOfferedOnlyForGroupedRows)
{
    const SavedConnection grouped = saved(QStringLiteral("A"), QStringLiteral("Ops"));
    saved(QStringLiteral("B"));
    // Lets the list build its rows before they are searched for.
    QApplication::processEvents();
    QStringList grouped_menu, ungrouped_menu;
    for (auto *row : m_view->findChildren<SavedConnectionRow *>()) {
        // Handed to the row as the owner of its actions and created anew for each row, so the
        // texts are copied out while it still lives.
        QObject owner;
        QStringList &texts = row->connection().group.isEmpty() ? ungrouped_menu : grouped_menu;
        for (QAction *action : row->contextActions(&owner))
            texts.append(action->text());
    }
    EXPECT_EQ(grouped_menu, (QStringList{"Duplicate Connection", "Remove from Group", "Delete Connection"}));
    EXPECT_EQ(ungrouped_menu, (QStringList{"Duplicate Connection", "Delete Connection"}));

    state().selectSavedConnection(grouped);
    state().removeFromGroup(grouped);
    EXPECT_TRUE(state().draft().group.isEmpty());
    // Taking the last record out of a group does not delete the group.
    EXPECT_EQ(m_vm->connectionGroups(), QStringList{QStringLiteral("Ops")});
}

// One drag of a group header onto another, with the order expected afterwards when the groups
// start as A, B, C, D.
struct ReorderCase {
    const char *dragged;
    const char *target;
    QStringList expected;
};

TEST_F(ConnectionViewStateTest, DroppingAGroupHeaderReordersTheGroups)
{
    const QStringList start{"A", "B", "C", "D"};
    // The dragged group lands just before its target: taking out A leaves B, C, D, and putting it
    // before C gives B, A, C, D. A onto B changes nothing, as it already stands there. A drop on
    // itself, an unknown name and an empty name also leave the order alone.
    const ReorderCase cases[] = {
        {"A", "C", {"B", "A", "C", "D"}}, {"D", "B", {"A", "D", "B", "C"}}, {"A", "B", {"A", "B", "C", "D"}},
        {"B", "A", {"B", "A", "C", "D"}}, {"C", "C", {"A", "B", "C", "D"}}, {"X", "C", {"A", "B", "C", "D"}},
        {"", "C", {"A", "B", "C", "D"}},
    };
    for (const ReorderCase &c : cases) {
        // A copy, because the loop below deletes from the list it came from. Each case then starts
        // from the same four groups.
        const QStringList previous = m_vm->connectionGroups();
        for (const QString &group : previous)
            m_vm->deleteConnectionGroup(group);
        for (const QString &group : start)
            m_vm->addConnectionGroup(group);
        // Sets the highlight as a hovering drag would, so the last check shows that a drop clears
        // it even when the order does not change.
        state().setDropTargeted(QString::fromLatin1(c.target), true);
        state().performConnectionDrop(ConnectionDrop::groupPayload(QString::fromLatin1(c.dragged)),
                                      QString::fromLatin1(c.target));
        EXPECT_EQ(m_vm->connectionGroups(), c.expected) << c.dragged << " onto " << c.target;
        EXPECT_FALSE(state().hoveredDropTarget().has_value());
    }
    // A target of nullopt stands for the ungrouped section, which has no place among the groups,
    // so the order stays. The last case above left the groups in their starting order.
    state().performConnectionDrop(ConnectionDrop::groupPayload(QStringLiteral("D")), std::nullopt);
    EXPECT_EQ(m_vm->connectionGroups(), start);
}

TEST_F(ConnectionViewStateTest, DroppingAConnectionMovesItAndReloadsTheSelection)
{
    m_vm->addConnectionGroup(QStringLiteral("Ops"));
    const SavedConnection a = saved(QStringLiteral("A"));
    const SavedConnection b = saved(QStringLiteral("B"), QStringLiteral("Ops"));
    state().selectSavedConnection(a);
    // An unsaved name, expected to give way to the saved one: moving the selected record reloads
    // its draft.
    SavedConnection edited = state().draft();
    edited.name = QStringLiteral("unsaved edit");
    state().setDraft(edited);

    state().performConnectionDrop(ConnectionDrop::connectionPayload(a.id), QStringLiteral("Ops"));
    // A comes before B although it joined the group later, so a drop does not append at the end.
    EXPECT_EQ(names(state().connections(QStringLiteral("Ops"))), (QStringList{"A", "B"}));
    EXPECT_EQ(state().draft().name, QStringLiteral("A"));
    EXPECT_EQ(state().draft().group, QStringLiteral("Ops"));

    state().performConnectionDrop(ConnectionDrop::connectionPayload(b.id), std::nullopt);
    EXPECT_EQ(names(state().ungroupedConnections()), QStringList{QStringLiteral("B")});

    // The bare id of B, in braces and upper case, without the form that connectionPayload() gives
    // it. Such a text must be ignored, so B stays ungrouped.
    const QString braced = b.id.toString(QUuid::WithBraces).toUpper();
    state().performConnectionDrop(braced, QStringLiteral("Ops"));
    EXPECT_EQ(names(state().ungroupedConnections()), QStringList{QStringLiteral("B")});
}

TEST_F(ConnectionViewStateTest, HoverHighlightIsClearedOnlyByItsOwnTarget)
{
    state().setDropTargeted(QStringLiteral("Ops"), true);
    state().setDropTargeted(QStringLiteral("Dev"), true);
    // When a drag passes from one target to the next, the new one can report its entry before the
    // old one reports its exit. This late exit from Ops must not clear the highlight that Dev now
    // holds.
    state().setDropTargeted(QStringLiteral("Ops"), false);
    EXPECT_EQ(state().hoveredDropTarget(), QStringLiteral("Dev"));
    EXPECT_TRUE(state().isDropTargeted(QStringLiteral("Dev")));
    state().setDropTargeted(QStringLiteral("Dev"), false);
    EXPECT_FALSE(state().hoveredDropTarget().has_value());
}

TEST_F(ConnectionViewStateTest, ListPaneWidthFollowsTheStoredSidebarWidth)
{
    EXPECT_EQ(child(QStringLiteral("savedConnectionList"))->width(), 240);
    // Widths are held between 220 and 340: 100 is raised, 500 is cut, and the 300 stored below
    // passes unchanged.
    EXPECT_EQ(ConnectionView::listPaneWidth(100), 220);
    EXPECT_EQ(ConnectionView::listPaneWidth(500), 340);
    // The pane must follow a changed preference at once; no events are processed before the width
    // is read.
    m_preferences.preferences().setValue(QStringLiteral("preferences.sidebarWidth"), 300.0);
    EXPECT_EQ(child(QStringLiteral("savedConnectionList"))->width(), 300);
}

}
