/*
 * Shows a sidebar placeholder and an alert as real windows and checks that their wrapped texts get
 * the height all their lines need. Both tests wait until the window is exposed before they
 * measure, since the layout settles the label's size as the window is shown, and then look the
 * label up by its object name.
 */
#include "views/common/AlertDialog.h"
#include "views/common/WrappedTextLabel.h"
#include "views/sidebar/SidebarEmptyState.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A wrapped text holds every one of its lines at the width it is given.
void expectAllLines(const QWidget *text)
{
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "width " << text->width();
}

TEST(WrappedTextLayout, TheSidebarsExplanationKeepsEveryLineAtEveryWidth)
{
    // The text may be at most 220 wide, so one window is exactly that wide and the other has 120
    // to spare, which the text must not take.
    for (const int width : {220, 340}) {
        SCOPED_TRACE(width);
        SidebarEmptyState state(IconFactory::Symbol::shippingbox, QStringLiteral("Nothing Here Yet"),
                                QStringLiteral("This database does not have any tables or views to browse yet."));
        state.resize(width, 600);
        state.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&state));
        const auto *text = state.findChild<QLabel *>(QStringLiteral("emptyStateText"));
        ASSERT_NE(text, nullptr);
        expectAllLines(text);
        EXPECT_LE(text->width(), 220);
        // Two line heights prove that the text did wrap; a text on one line would pass the height
        // check without testing anything.
        EXPECT_GE(text->heightForWidth(text->width()), 2 * text->fontMetrics().height());
    }
}

TEST(WrappedTextLayout, AConfirmationBreaksALongNameInsideItsWidth)
{
    AlertDialog alert(QStringLiteral("Drop this table?"));
    alert.setMessage(QStringLiteral("Drop table ") + QString(90, u'w') + QStringLiteral("? This cannot be undone."));
    alert.addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, {});
    alert.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));
    const auto *message = alert.findChild<WrappedTextLabel *>(QStringLiteral("alertMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), alert.message());
    // Maps the label's corner into dialog coordinates, so a label that sticks out of the dialog
    // fails even when its own height is right.
    EXPECT_TRUE(alert.rect().contains(QRect(message->mapTo(&alert, QPoint(0, 0)), message->size())));
    expectAllLines(message);
    // 90 w's are wider than the dialog: the name itself is broken.
    EXPECT_GE(message->heightForWidth(message->width()), 3 * message->fontMetrics().height());
}

}
