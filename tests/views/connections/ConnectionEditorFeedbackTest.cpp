/*
 * Drives the connection editor by mouse and keyboard, partly against real test servers, and checks
 * the verdict line, the error alerts and the tooltips it answers with. The fixture's view, view
 * model and stored connections are shared by the steps of a test, and the draft carries over from
 * one step to the next unless resetDraft() is called. Answers from a server arrive through the
 * event loop, so the tests wait for them with a time limit before they read the result.
 */
#include "ConnectionViewFixture.h"

#include "views/common/AlertDialog.h"
#include "support/SilentListener.h"
#include "views/connections/TestResultLine.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>

#include <functional>

namespace {

// What the editor tells the user about the draft: the test verdict under the
// form, why a button is disabled, and why Save refuses.
class ConnectionEditorFeedback : public ConnectionViewFixture {
protected:
    // A hidden or missing line counts as no verdict, whatever text it may still hold.
    QString resultShown() const
    {
        const auto *line = m_view->findChild<TestResultLine *>(QStringLiteral("testResultLine"));
        return line && line->isVisible() ? line->text() : QString();
    }

    // Runs Test Connection against the plain server and waits for the verdict.
    void passATest() const
    {
        click(QStringLiteral("testConnectionButton"));
        // On a time-out the message prints the text shown at that moment, which tells a failed
        // test from one that has not answered.
        ASSERT_TRUE(QTest::qWaitFor([this] { return resultShown() == QStringLiteral("✓ Connection successful"); }, 15000))
            << resultShown().toStdString();
    }

    // The index is the position in the menu and must exist there, as at() does not accept one out
    // of range; 2 is Required.
    void chooseTlsMode(int index) const
    {
        QWidget *menuButton = child(QStringLiteral("tlsModeMenu"));
        QTest::mouseClick(menuButton, Qt::LeftButton);
        // The shown one: an earlier menu may not have been deleted yet.
        QMenu *menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QMenu *candidate : menuButton->findChildren<QMenu *>()) {
                if (candidate->isVisible())
                    menu = candidate;
            }
            return menu != nullptr;
        }));
        // trigger() applies the mode without a click on the item, and so does not close the popup;
        // that takes the call after it.
        menu->actions().at(index)->trigger();
        menu->close();
    }

    QString errorAlertText() const
    {
        // Lets pending events run first, so that an alert raised by the last click has a chance to
        // appear.
        QApplication::processEvents();
        // The window can hold several alerts by this name, so only a visible one is read.
        for (auto *alert : m_view->window()->findChildren<AlertDialog *>(QStringLiteral("errorAlert"))) {
            if (alert->isVisible())
                return alert->message();
        }
        return QString();
    }

    QString toolTip(const QString &button) const { return child(button)->toolTip(); }
};

TEST_F(ConnectionEditorFeedback, TestResultGoesWhenATestedFieldChanges)
{
    const TestServer server = TestServers::plainMariaDb();
    const struct {
        const char *name;
        // The edits capture the fixture to reach its fields, which a plain function pointer could
        // not hold.
        std::function<void()> edit;
    } edits[] = {
        {"host", [&] { type(QStringLiteral("hostField"), QStringLiteral("localhost")); }},
        {"port", [&] { type(QStringLiteral("portField"), QStringLiteral("1")); }},
        {"user", [&] { type(QStringLiteral("userField"), QStringLiteral("someone")); }},
        {"password", [&] { type(QStringLiteral("passwordField"), QStringLiteral("other")); }},
        {"database", [&] { type(QStringLiteral("databaseField"), QStringLiteral("shop")); }},
        {"TLS mode", [&] { chooseTlsMode(2); }},
        {"SSH tunnel", [&] { QTest::mouseClick(child<QCheckBox>(QStringLiteral("sshCheckbox")), Qt::LeftButton); }},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.name);
        // Each round starts over, so that an edit such as the TLS mode does not become part of the
        // next round's test, which has to pass first.
        state().resetDraft();
        fillServer(server.password);
        passATest();
        e.edit();
        // Read at once, without waiting: the verdict has to go with the edit itself.
        EXPECT_EQ(resultShown(), QString()) << "a verdict about other settings stays";
    }

    // A field the test does not use keeps the verdict.
    state().resetDraft();
    fillServer(server.password);
    passATest();
    // The name has no part in reaching the server, so the verdict still describes the draft.
    type(QStringLiteral("nameField"), QStringLiteral("Renamed"));
    EXPECT_EQ(resultShown(), QStringLiteral("✓ Connection successful"));
}

TEST_F(ConnectionEditorFeedback, FailedConnectReplacesAnEarlierSuccess)
{
    fillServer(TestServers::plainMariaDb().password);
    passATest();
    chooseTlsMode(2);  // Required, against a server without TLS
    click(QStringLiteral("connectButton"));
    // The alert and the verdict line are awaited one after the other, since they need not change
    // in the same event.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !errorAlertText().isEmpty(); }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return resultShown().startsWith(QStringLiteral("✗ Connection failed: ")); }))
        << resultShown().toStdString();
    EXPECT_TRUE(resultShown().contains(QStringLiteral("TLS is required"))) << resultShown().toStdString();
    EXPECT_FALSE(m_vm->isConnected());
}

// Each layer's prefix once, a refused connection in words, and a certificate
// from a CA this computer does not know (the test CA is not trusted here)
// with a hint on trusting a private CA.
TEST_F(ConnectionEditorFeedback, TestFailuresReadOnceAndSayWhatToDo)
{
    // Only the port differs from the working server, so the refusal comes from the port alone.
    TestServer closed = TestServers::plainMariaDb();
    closed.port = SilentListener::closedPort();
    const QString hint = QStringLiteral("update-ca-certificates");
    const struct {
        const char *name;
        TestServer server;
        // Position in the TLS menu; 0 leaves the fresh draft's mode, which is off, as it is.
        int tlsMode;
        QString password;
        // Only the start is compared, because what follows may be in the words of the server or
        // the TLS library.
        QString start;
        bool hinted;
    } cases[] = {
        {"refused", closed, 0, QString(),
         QStringLiteral("✗ Connection failed: Connection refused (is the server running on %1:%2?)")
             .arg(closed.host)
             .arg(closed.port),
         false},
        {"wrong password", TestServers::plainMariaDb(), 0, QStringLiteral("wrong"),
         QStringLiteral("✗ Connection failed: Access denied for user"), false},
        {"TLS required, plain server", TestServers::plainMariaDb(), 2, TestServers::plainMariaDb().password,
         QStringLiteral("✗ Connection failed: TLS is required, but the server did not negotiate TLS."), false},
        {"private CA", TestServers::tlsMariaDb(), 2, TestServers::tlsMariaDb().password,
         QStringLiteral("✗ Connection failed: TLS/SSL error: "), true},
        {"unknown CA", TestServers::tlsUnknownCaMariaDb(), 1, TestServers::tlsUnknownCaMariaDb().password,
         QStringLiteral("✗ Connection failed: TLS/SSL error: "), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        state().resetDraft();
        type(QStringLiteral("hostField"), c.server.host);
        type(QStringLiteral("portField"), QString::number(c.server.port));
        type(QStringLiteral("userField"), c.server.user);
        type(QStringLiteral("passwordField"), c.password);
        if (c.tlsMode != 0)
            chooseTlsMode(c.tlsMode);
        click(QStringLiteral("testConnectionButton"));
        // Waits for the test to end rather than for a certain text, so a wrong message fails with
        // its wording printed instead of a time-out.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !state().isTestingConnection(); }, 15000));
        const QString shown = resultShown();
        EXPECT_TRUE(shown.startsWith(c.start)) << shown.toStdString();
        EXPECT_EQ(shown.count(QStringLiteral("Connection failed")), 1) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("MySQL error"))) << shown.toStdString();
        EXPECT_EQ(shown.contains(hint), c.hinted) << shown.toStdString();
    }
}

TEST_F(ConnectionEditorFeedback, PortFieldsTakeOnlyPortsAndSaveRefusesTheRest)
{
    // Typed digit by digit: the digit that would leave the range is refused.
    const struct {
        QString field;
        QString typed;
        QString shown;
    } typing[] = {
        {QStringLiteral("portField"), QStringLiteral("70000"), QStringLiteral("7000")},
        {QStringLiteral("portField"), QStringLiteral("65535"), QStringLiteral("65535")},
        {QStringLiteral("portField"), QStringLiteral("65536"), QStringLiteral("6553")},
        {QStringLiteral("sshPortField"), QStringLiteral("99999"), QStringLiteral("9999")},
    };
    // Switches the tunnel on for the row that types into the SSH port field.
    QTest::mouseClick(child<QCheckBox>(QStringLiteral("sshCheckbox")), Qt::LeftButton);
    for (const auto &t : typing) {
        // For "65536" the field takes 6, 65, 655 and 6553; the last digit would make 65536, above
        // 65535, so it is refused and 6553 stays. "65535" is taken whole.
        type(t.field, t.typed);
        EXPECT_EQ(child<QLineEdit>(t.field)->text(), t.shown) << t.typed.toStdString();
    }

    // A stored record from elsewhere with a port out of range, selected and saved.
    const struct {
        qint64 port;
        bool tunnel;
        qint64 sshPort;
        QString message;
    } records[] = {
        {70000, false, 22, QStringLiteral("The port 70000 is outside the range 1 to 65535.")},
        {0, false, 22, QStringLiteral("The port 0 is outside the range 1 to 65535.")},
        {3306, true, 70000, QStringLiteral("The SSH port 70000 is outside the range 1 to 65535.")},
    };
    for (const auto &r : records) {
        SCOPED_TRACE(r.message.toStdString());
        SavedConnection stored = serverConnection();
        // The record's port is a qint64, so it can carry values that cannot be typed into the
        // field; Save therefore has to check the range again.
        stored.port = r.port;
        stored.usesSSHTunnel = r.tunnel;
        stored.sshHost = QStringLiteral("bastion.example.org");
        stored.sshUser = QStringLiteral("ubuntu");
        stored.sshPort = r.sshPort;
        // Goes straight into the store, past the editor's own check, and before the selection, so
        // that there is a stored record to compare with afterwards.
        m_connections.saveConnection(stored);
        state().selectSavedConnection(stored);
        // The new name is the marker: had the refused save gone through, the store would hold
        // "Edited" instead of the old name.
        type(QStringLiteral("nameField"), QStringLiteral("Edited"));
        click(QStringLiteral("saveButton"));
        EXPECT_EQ(errorAlertText(), r.message);
        EXPECT_EQ(m_connections.loadSavedConnections().last().name, stored.name) << "the refused save was stored";
        // Clears the error before the next record, so that its check does not read this round's
        // message.
        m_vm->setErrorMessage(std::nullopt);
    }
}

TEST_F(ConnectionEditorFeedback, DisabledButtonsSayWhichFieldIsMissing)
{
    const QString testButton = QStringLiteral("testConnectionButton");
    const QString connectButton = QStringLiteral("connectButton");
    const QString saveButton = QStringLiteral("saveButton");
    const struct {
        const char *name;
        std::function<void()> edit;
        // Shared by Test and Connect. An empty reason also means that both buttons must be
        // enabled.
        QString submitReason;
        QString saveReason;
    } steps[] = {
        {"fresh draft", [] {}, QStringLiteral("Enter a host."), QStringLiteral("Enter a host.")},
        {"host", [&] { type(QStringLiteral("hostField"), QStringLiteral("db1")); }, QStringLiteral("Enter a username."),
         QString()},
        {"user", [&] { type(QStringLiteral("userField"), QStringLiteral("root")); }, QString(), QString()},
        {"port cleared", [&] { type(QStringLiteral("portField"), QString()); }, QStringLiteral("Enter a port."),
         QString()},
        {"port", [&] { type(QStringLiteral("portField"), QStringLiteral("3306")); }, QString(), QString()},
        {"tunnel on",
         [&] { QTest::mouseClick(child<QCheckBox>(QStringLiteral("sshCheckbox")), Qt::LeftButton); },
         QStringLiteral("Enter an SSH host."), QString()},
        {"SSH host", [&] { type(QStringLiteral("sshHostField"), QStringLiteral("bastion")); },
         QStringLiteral("Enter an SSH username."), QString()},
        {"SSH user", [&] { type(QStringLiteral("sshUserField"), QStringLiteral("ubuntu")); }, QString(), QString()},
    };
    // The steps build on each other without a reset: an edit fills the gap named before it or
    // opens a new one. Save gives no reason from the host step on, since a host is all it needs,
    // while a cleared port reads as 0 and stops Test and Connect with "Enter a port."
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.edit();
        EXPECT_EQ(toolTip(testButton), s.submitReason);
        EXPECT_EQ(toolTip(connectButton), s.submitReason);
        // Tooltip and state are checked together, so a button can neither be disabled without a
        // reason nor keep an old reason once it is enabled.
        EXPECT_EQ(child(testButton)->isEnabled(), s.submitReason.isEmpty());
        EXPECT_EQ(child(connectButton)->isEnabled(), s.submitReason.isEmpty());
        EXPECT_EQ(toolTip(saveButton), s.saveReason);
    }
}

}
