#pragma once

#include "views/query/FindReplaceBar.h"
#include "views/query/SQLEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const SQLEditor::Range &range, std::ostream *out)
{
    *out << "{" << range.location << ", " << range.length << "}";
}

// An SQL editor below a line edit in an active window, driven with keys the
// way a user drives it.
class SQLEditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_before = new QLineEdit(m_window.get());
        m_before->setObjectName(QStringLiteral("before"));
        m_editor = new SQLEditor(m_window.get());
        layout->addWidget(m_before);
        layout->addWidget(m_editor);
        m_window->resize(700, 400);
        m_window->show();
        // Keyboard shortcuts work only in the active window.
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        view()->setFocus();
    }

    QPlainTextEdit *view() const { return m_editor->textView(); }
    FindReplaceBar *bar() const { return m_editor->findReplaceBar(); }

    template <typename T = QWidget>
    T *barChild(const char *name) const
    {
        T *found = bar()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Types into `target`; characters outside ASCII arrive as text, as an
    // input method delivers them.
    static void type(QWidget *target, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.unicode() >= 32 && c.unicode() < 127) {
                QTest::keyClick(target, char(c.unicode()));
                continue;
            }
            // A character outside the BMP comes as one event.
            const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
            i += length - 1;
        }
    }

    void placeCaret(int position, int anchor = -1) const
    {
        QTextCursor cursor = view()->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
    }

    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_before = nullptr;
    SQLEditor *m_editor = nullptr;
};
