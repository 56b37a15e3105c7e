#include "ConnectionViewFixture.h"

#include "support/KeyringlessChild.h"
#include "views/common/AlertDialog.h"

#include <QApplication>
#include <QCheckBox>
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
