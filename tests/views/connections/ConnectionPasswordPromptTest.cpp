#include "ConnectionViewFixture.h"

#include "support/SilentListener.h"
#include "support/WidgetPictures.h"
#include "views/common/AlertDialog.h"
#include "views/connections/PasswordPromptSheet.h"
#include "views/connections/TestResultLine.h"

#include <QApplication>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>

#include <unistd.h>

// The password prompt on every road that logs in: what is sent, and what is
// kept, checked on a listener that sees every connection and on the real
// server.
namespace {

class ConnectionPasswordPrompt : public ConnectionViewFixture {
protected:
    // Saves the connection as read back after a restart: the keychain option
    // off, so no password; then selects its row.
    QWidget *savedWithoutPassword(SavedConnection connection)
    {
        connection.password.clear();
        connection.storesPasswordInKeychain = false;
        run(m_vm->saveConnection(connection));
        QWidget *row = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return row = m_view->findChild<QWidget *>(QStringLiteral("savedConnectionRow")); }, 5000));
        if (row)
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(40, row->height() / 2));
        return row;
    }

    PasswordPromptSheet *prompt() const
    {
        auto *sheet = m_view->window()->findChild<PasswordPromptSheet *>();
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }

    PasswordPromptSheet *awaitPrompt() const
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return prompt() != nullptr; }, 5000));
        return prompt();
    }

    QString resultShown() const
    {
        const auto *line = m_view->findChild<TestResultLine *>(QStringLiteral("testResultLine"));
        return line && line->isVisible() ? line->text() : QString();
    }

    // Types into the prompt and presses Return, as a user does.
    void answer(const QString &password) const
    {
        PasswordPromptSheet *sheet = awaitPrompt();
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->passwordField(), password);
        QTest::keyClick(sheet->passwordField(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([this] { return prompt() == nullptr; }, 5000));
    }

    void closeErrorAlert() const
    {
        QApplication::processEvents();
        for (auto *alert : m_view->window()->findChildren<AlertDialog *>(QStringLiteral("errorAlert"))) {
            for (QPushButton *button : alert->findChildren<QPushButton *>()) {
                if (alert->isVisible() && button->text() == QStringLiteral("OK"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    }
};

// Test Connection, the Connect button, Return in the form and a double click
// on the row all ask first; until the prompt is answered no connection is
// even opened, and Cancel opens none.
TEST_F(ConnectionPasswordPrompt, EveryRoadToALoginAsksBeforeAnythingIsSent)
{
    SilentListener listener;
    SavedConnection connection = serverConnection();
    connection.host = QStringLiteral("127.0.0.1");
    connection.port = listener.port();
    QWidget *row = savedWithoutPassword(connection);
    ASSERT_NE(row, nullptr);

    const struct {
        const char *road;
        std::function<void()> act;
        QString button;
    } roads[] = {
        {"Test Connection", [&] { click(QStringLiteral("testConnectionButton")); }, QStringLiteral("Test")},
        {"Connect", [&] { click(QStringLiteral("connectButton")); }, QStringLiteral("Connect")},
        {"Return in the form",
         [&] { QTest::keyClick(child<QLineEdit>(QStringLiteral("hostField")), Qt::Key_Return); },
         QStringLiteral("Connect")},
        {"double click",
         [&] { QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(40, row->height() / 2)); },
         QStringLiteral("Connect")},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        // Shortcuts work only in the active window, which the closed prompt
        // handed back.
        m_view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
        r.act();
        PasswordPromptSheet *sheet = awaitPrompt();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->primaryButton()->text(), r.button);
        EXPECT_FALSE(state().isTestingConnection());
        EXPECT_FALSE(m_vm->isLoading());
        EXPECT_EQ(resultShown(), QString());
        EXPECT_EQ(listener.acceptConnection(300), -1) << "a login was started without a password";
        QTest::mouseClick(sheet->dismissButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return prompt() == nullptr; }, 5000));
        EXPECT_EQ(listener.acceptConnection(300), -1) << "Cancel still started a login";
        EXPECT_FALSE(m_vm->isLoading());
        EXPECT_EQ(resultShown(), QString());
    }
}

// On the real server: a refused password is not kept (the next try asks
// again); one the server took is kept for the run, so nothing asks again.
TEST_F(ConnectionPasswordPrompt, APasswordIsKeptOnlyOnceTheServerTookIt)
{
    const QString password = TestServers::plainMariaDb().password;
    ASSERT_FALSE(password.isEmpty());
    const SavedConnection connection = serverConnection();
    ASSERT_NE(savedWithoutPassword(connection), nullptr);

    click(QStringLiteral("testConnectionButton"));
    EXPECT_EQ(awaitPrompt()->primaryButton()->text(), QStringLiteral("Test"));
    m_view->window()->grab().save(WidgetPictures::path(QStringLiteral("password-prompt-test.png")));
    answer(QStringLiteral("not the password"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !state().isTestingConnection() && !resultShown().isEmpty(); }, 15000));
    EXPECT_TRUE(resultShown().contains(QStringLiteral("(using password: YES)"))) << resultShown().toStdString();
    EXPECT_TRUE(state().draft().password.isEmpty());

    click(QStringLiteral("connectButton"));
    answer(QStringLiteral("still not it"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_vm->isLoading() && m_vm->errorMessage().has_value(); }, 15000));
    EXPECT_FALSE(m_vm->isConnected());
    EXPECT_TRUE(m_vm->errorMessage()->contains(QStringLiteral("(using password: YES)")))
        << m_vm->errorMessage()->toStdString();
    EXPECT_TRUE(m_vm->savedConnections().value(0).password.isEmpty());
    closeErrorAlert();

    click(QStringLiteral("testConnectionButton"));
    answer(password);
    ASSERT_TRUE(QTest::qWaitFor([this] { return resultShown() == QStringLiteral("✓ Connection successful"); }, 15000))
        << resultShown().toStdString();
    EXPECT_EQ(state().draft().password, password);

    click(QStringLiteral("connectButton"));
    EXPECT_EQ(prompt(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_vm->isConnected() && !m_vm->isLoading(); }, 15000))
        << m_vm->errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(m_vm->savedConnections().value(0).password, password);
    run(m_vm->disconnect());
}

}

// The prompt over windows of the smallest size and a large one, for each
// request it makes: the form fits, so no scroll bar stands beside it, and
// no part of it is cut, its subtitle included.
TEST(PasswordPromptSheetLayout, ShowsNoScrollBarBesideAFormThatFits)
{
    SavedConnection plain;
    plain.name = QStringLiteral("Production reporting replica in the Frankfurt data centre (read only)");
    plain.host = QStringLiteral("db1.example.org");
    plain.user = QStringLiteral("reporting_reader");
    SavedConnection tunnel = plain;
    tunnel.usesSSHTunnel = true;
    tunnel.sshHost = QStringLiteral("bastion.example.org");
    tunnel.sshUser = QStringLiteral("ops");
    const QString problem = QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files.");
    struct Case {
        const char *name;
        PasswordRequest request;
    };
    const QList<Case> cases{
        {"no-password", PasswordRequest{plain, PasswordRequest::Purpose::connect, {}}},
        {"test", PasswordRequest{plain, PasswordRequest::Purpose::test, {}}},
        {"ssh", PasswordRequest{tunnel, PasswordRequest::Purpose::connect, {}}},
        {"keyring", PasswordRequest{tunnel, PasswordRequest::Purpose::connect, problem}},
    };
    for (const QSize size : {QSize(1120, 620), QSize(1600, 1000)}) {
        QMainWindow window;
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(size.width());
            auto *sheet = new PasswordPromptSheet(c.request, {}, &window);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
            auto *scroll = sheet->findChild<QScrollArea *>(QStringLiteral("sheetScrollArea"));
            ASSERT_NE(scroll, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->maximum() == 0; }))
                << "scrolls " << scroll->verticalScrollBar()->maximum() << " at " << sheet->height();
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
            EXPECT_EQ(WidgetPictures::drawingFaults(sheet), QStringList());
            // The subtitle names the connection and the account: shown whole,
            // never ending in "…" (an elided one carries its text as tooltip).
            auto *subtitle = sheet->findChild<QWidget *>(QStringLiteral("sheetSubtitle"));
            ASSERT_NE(subtitle, nullptr);
            subtitle->repaint();
            EXPECT_TRUE(subtitle->toolTip().isEmpty()) << sheet->subtitleText().toStdString();
            const QString stem = QStringLiteral("password-prompt-%1-%2").arg(QString::fromLatin1(c.name)).arg(size.width());
            sheet->grab().save(WidgetPictures::path(stem + QStringLiteral(".png")));
            WidgetPictures::saveDark(sheet, WidgetPictures::path(stem + QStringLiteral("-dark.png")));
            sheet->close();
        }
    }
}
