#include "ConnectionViewFixture.h"

#include "support/KeyringlessChild.h"
#include "support/WidgetPictures.h"
#include "views/common/AlertDialog.h"
#include "views/connections/PasswordPromptSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using ConnectionScreenWithoutKeyring = ConnectionViewFixture;

QString shownError(QWidget *window)
{
    QApplication::processEvents();
    for (auto *alert : window->findChildren<AlertDialog *>(QStringLiteral("errorAlert"))) {
        if (alert->isVisible())
            return alert->message();
    }
    return QString();
}

// On a machine without a Secret Service, a connection that does not keep its
// passwords in the keyring saves without a word and keeps its password; one
// that asks for the keyring is told plainly that there is none.
TEST_F(ConnectionScreenWithoutKeyring, SaveUsesTheKeyringOnlyWhenAsked)
{
    if (!KeyringlessChild::isCurrentProcess()) {
        QTemporaryDir home;
        QString output;
        EXPECT_EQ(KeyringlessChild::run(QStringLiteral("ConnectionScreenWithoutKeyring.*"), home.path(), output), 0)
            << output.toStdString();
        return;
    }
    type(QStringLiteral("hostField"), QStringLiteral("db1.example.org"));
    type(QStringLiteral("userField"), QStringLiteral("app"));
    type(QStringLiteral("passwordField"), QStringLiteral("s3cret"));
    for (int save = 0; save < 2; ++save) {
        click(QStringLiteral("saveButton"));
        EXPECT_EQ(shownError(m_view->window()), QString()) << "save " << save;
    }
    ASSERT_EQ(m_vm->savedConnections().size(), 1);
    EXPECT_EQ(m_vm->savedConnections().first().password, QStringLiteral("s3cret"));

    QTest::mouseClick(child<QCheckBox>(QStringLiteral("keychainCheckbox")), Qt::LeftButton);
    click(QStringLiteral("saveButton"));
    // The keyring answers after the click.
    QTRY_VERIFY_WITH_TIMEOUT(
        shownError(m_view->window()).startsWith(QStringLiteral("The system keyring is not available")), 15000);
}

}

namespace {

using ConnectPromptWithoutKeyring = ConnectionViewFixture;

// A connection that keeps its password in a keyring that cannot be reached
// (the session bus leads nowhere, as on a desktop without one: the keyring's
// reads then fail, which is the outcome a hung Secret Service reaches after
// its time-out). The connect shows that it asks the keyring, then asks for
// the password for this connect only, as a connection that keeps none does;
// a later connect asks again, and no alert comes of an earlier read.
TEST_F(ConnectPromptWithoutKeyring, AsksForThePasswordOfThisConnectInsteadOfFailing)
{
    if (!KeyringlessChild::isCurrentProcess()) {
        QTemporaryDir home;
        QString output;
        EXPECT_EQ(KeyringlessChild::run(QStringLiteral("ConnectPromptWithoutKeyring.*"), home.path(), output), 0)
            << output.toStdString();
        return;
    }
    SavedConnection saved = serverConnection();
    const QString password = saved.password;
    saved.password.clear();
    saved.storesPasswordInKeychain = true;
    m_connections.saveConnection(saved);
    QWidget *row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return row = m_view->findChild<QWidget *>(QStringLiteral("savedConnectionRow")); }, 5000));

    // What the button row shows at each step of the connect.
    QStringList progressShown;
    int errorsShown = 0;
    QObject::connect(m_vm.get(), &AppViewModel::statusMessageChanged, m_view.get(), [&] {
        if (child(QStringLiteral("testSpinner"))->isVisible())
            progressShown.append(child<QLabel>(QStringLiteral("connectProgress"))->text());
    });
    QObject::connect(m_vm.get(), &AppViewModel::errorMessageChanged, m_view.get(), [&] {
        if (m_vm->errorMessage())
            ++errorsShown;
    });
    const auto prompt = [this] {
        auto *sheet = m_view->window()->findChild<PasswordPromptSheet *>();
        return sheet && sheet->isVisible() ? sheet : nullptr;
    };

    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        progressShown.clear();
        QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(40, row->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompt() != nullptr; }, 30000));
        EXPECT_TRUE(progressShown.contains(QStringLiteral("Reading the password from the system keyring…")))
            << progressShown.join(u'|').toStdString();
        EXPECT_TRUE(prompt()->noteLabel()->text().startsWith(QStringLiteral("The saved password could not be read: ")))
            << prompt()->noteLabel()->text().toStdString();
        EXPECT_FALSE(m_vm->isLoading());
        EXPECT_FALSE(child(QStringLiteral("testSpinner"))->isVisible());
        if (answer) {
            m_view->window()->grab().save(WidgetPictures::path(QStringLiteral("password-prompt-keyring.png")));
            QTest::keyClicks(prompt()->passwordField(), password);
            QTest::keyClick(prompt()->passwordField(), Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_vm->isConnected() && !m_vm->isLoading(); }, 15000))
                << m_vm->errorMessage().value_or(QString()).toStdString();
            EXPECT_TRUE(progressShown.contains(QStringLiteral("Connecting to ") + saved.host + QStringLiteral("…")))
                << progressShown.join(u'|').toStdString();
            // Typed past the keyring, it is not kept.
            EXPECT_TRUE(m_vm->savedConnections().value(0).password.isEmpty());
            run(m_vm->disconnect());
        } else {
            QTest::mouseClick(prompt()->dismissButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return prompt() == nullptr; }, 5000));
        }
    }
    // Nothing of an earlier read comes late.
    QTest::qWait(500);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(errorsShown, 0);
    EXPECT_EQ(shownError(m_view->window()), QString());

    // Test Connection of the selected row asks too, rather than test with no
    // password.
    click(QStringLiteral("testConnectionButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt() != nullptr; }, 5000));
    EXPECT_EQ(prompt()->primaryButton()->text(), QStringLiteral("Test"));
    EXPECT_FALSE(state().isTestingConnection());
}

}
