#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types into `target` as a user does: ASCII as key presses, characters
// outside ASCII as text, the way an input method delivers them.
inline void typeText(QWidget *target, const QString &text)
{
    target->setFocus();
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() < 127)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
