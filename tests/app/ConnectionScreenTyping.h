#pragma once

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Replaces the text of a field of the connection screen as a user does:
// focus, select all, erase, type.
inline void typeIntoField(QWidget *screen, const char *field, const QString &text)
{
    auto *edit = screen->findChild<QLineEdit *>(QString::fromLatin1(field));
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}
