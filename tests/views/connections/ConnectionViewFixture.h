#pragma once

#include "viewmodel/ViewModelFixture.h"

#include "views/connections/ConnectionView.h"
#include "views/connections/ConnectionViewState.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

// A connection screen on a view model over temporary stores, shown, and
// driven the way a user drives it.
class ConnectionViewFixture : public ViewModelFixture {
protected:
    void SetUp() override
    {
        m_vm = newViewModel();
        m_view = std::make_unique<ConnectionView>(*m_vm, m_preferences.preferences());
        m_view->resize(1200, 900);
        m_view->show();
        // Keyboard shortcuts work only in the active window.
        m_view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    }

    void TearDown() override
    {
        m_view.reset();
        m_vm.reset();
    }

    ConnectionViewState &state() const { return m_view->state(); }

    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        T *found = m_view->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Replaces a field's text by typing, as a user would.
    void type(const QString &field, const QString &text) const
    {
        QLineEdit *edit = child<QLineEdit>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text) {
            // QTest maps only ASCII to keys; other characters arrive as text.
            if (c.unicode() < 128)
                QTest::keyClick(edit, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    void click(const QString &button) const
    {
        QAbstractButton *found = child<QAbstractButton>(button);
        ASSERT_TRUE(found->isEnabled()) << button.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // Fills host, port, user and password with the plain test server's.
    void fillServer(const QString &password) const
    {
        const TestServer server = TestServers::plainMariaDb();
        type(QStringLiteral("hostField"), server.host);
        type(QStringLiteral("portField"), QString::number(server.port));
        type(QStringLiteral("userField"), server.user);
        type(QStringLiteral("passwordField"), password);
    }

    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<ConnectionView> m_view;
};
