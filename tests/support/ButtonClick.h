#pragma once

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

// Clicks a button the way a user does: once it is on screen (a widget added
// to a shown window appears with the next turn of the event loop) and only
// while it is enabled.
inline void clickShownButton(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    QTRY_VERIFY(button->isVisible());
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}
