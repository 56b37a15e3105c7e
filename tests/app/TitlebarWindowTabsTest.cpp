/*
 * Checks a row of title-bar tabs built from plain id, title and connected values: which tab offers
 * a close button, what a click reports, which tab counts as hovered and how wide a button asks to
 * be. The fixture tests hand setTabs a list with an optional selected id, send mouse or hover
 * events to the resulting buttons, and read back the row's signals or state. The look test needs
 * no widget, as it asks the static lookFor for its colours.
 */
#include "app/TitlebarWindowTabs.h"
#include "app/WorkspaceTabButton.h"
#include "look/HexColor.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class TitlebarWindowTabsTest : public ::testing::Test {
protected:
    // Each call draws a new UUID, so keep the returned value if its id is to be compared later.
    TitlebarWindowTabs::Tab tab(const QString &title, bool connected = false)
    {
        return {QUuid::createUuid(), title, connected};
    }

    // sendEvent runs the handler before it returns and ignores the real pointer, so a test decides
    // the exact order of enter and leave.
    static void enter(QWidget *widget)
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(widget, &event);
    }

    static void leave(QWidget *widget)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }

    TitlebarWindowTabs row;
};

TEST_F(TitlebarWindowTabsTest, OnlyTheSelectedTabHasACloseButton)
{
    const auto only = tab(QStringLiteral("shop"), true);
    row.setTabs({only}, only.id);
    row.show();
    ASSERT_EQ(row.buttons().size(), 1);
    EXPECT_TRUE(row.buttons().at(0)->showsClose()) << "a lone connected tab can be closed";

    const auto lone = tab(QStringLiteral("New Connection"));
    row.setTabs({lone}, lone.id);
    EXPECT_FALSE(row.buttons().at(0)->showsClose()) << "a lone unconnected tab cannot";

    // The selected tab a is unconnected but not alone, which is enough to make it closable. Both
    // captions are one letter, so their boxes cancel in the width check, leaving 8 + 18 + 10 - 12
    // = 24.
    const auto a = tab(QStringLiteral("a"));
    const auto b = tab(QStringLiteral("b"), true);
    row.setTabs({a, b}, a.id);
    EXPECT_TRUE(row.buttons().at(0)->showsClose());
    EXPECT_FALSE(row.buttons().at(1)->showsClose());
    // The close button adds its box and narrows the trailing inset from 12 to 10.
    EXPECT_EQ(row.buttons().at(0)->sizeHint().width() - row.buttons().at(1)->sizeHint().width(), 8 + 18 + 10 - 12);
}

TEST_F(TitlebarWindowTabsTest, ClicksSelectAndTheCloseButtonOnlyCloses)
{
    const auto a = tab(QStringLiteral("a"), true);
    const auto b = tab(QStringLiteral("b"));
    row.setTabs({a, b}, a.id);
    row.show();
    QSignalSpy selects(&row, &TitlebarWindowTabs::selectRequested);
    QSignalSpy closes(&row, &TitlebarWindowTabs::closeRequested);

    // No setTabs call answers this request, so a keeps the close button that the next click needs.
    QTest::mouseClick(row.buttons().at(1), Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_EQ(selects.size(), 1);
    EXPECT_EQ(selects.at(0).at(0).toUuid(), b.id);

    QTest::mouseClick(row.buttons().at(0)->closeButton(), Qt::LeftButton);
    ASSERT_EQ(closes.size(), 1);
    EXPECT_EQ(closes.at(0).at(0).toUuid(), a.id);
    // Still one: a click on the close button must not also count as selecting its tab.
    EXPECT_EQ(selects.size(), 1);
}

TEST_F(TitlebarWindowTabsTest, HoverMovesStraightFromTabToTabInEitherEventOrder)
{
    const auto a = tab(QStringLiteral("a"));
    const auto b = tab(QStringLiteral("b"));
    row.setTabs({a, b}, std::nullopt);
    WorkspaceTabButton *first = row.buttons().at(0);
    WorkspaceTabButton *second = row.buttons().at(1);

    enter(first);
    EXPECT_EQ(row.hoveredTabID(), a.id);
    enter(second); // B's enter arrives before A's leave
    // The late leave comes from a tab that is no longer the hovered one, so it must not clear b.
    leave(first);
    EXPECT_EQ(row.hoveredTabID(), b.id);
    leave(second);
    EXPECT_FALSE(row.hoveredTabID().has_value());

    enter(first);
    leave(first); // the usual order
    enter(second);
    EXPECT_EQ(row.hoveredTabID(), b.id);
}

TEST_F(TitlebarWindowTabsTest, CaptionBoxesKeepTheirWidthBounds)
{
    const auto shortTitle = tab(QStringLiteral("db"));
    // Eighty wide letters overrun the caption box, which stops at 180 and gives 204 in all; "db"
    // is padded to 120 and gives 144. The tooltip still holds the full title.
    const auto longTitle = tab(QString(80, u'w'));
    row.setTabs({shortTitle, longTitle}, std::nullopt);
    // Unselected: 12 + caption box + 12.
    EXPECT_EQ(row.buttons().at(0)->sizeHint().width(), 12 + 120 + 12);
    EXPECT_EQ(row.buttons().at(1)->sizeHint().width(), 12 + 180 + 12);
    EXPECT_EQ(row.buttons().at(1)->toolTip(), longTitle.title);
}

TEST(WorkspaceTabButtonLook, GreenMarksOnlyTheSelectedTab)
{
    const QColor secondary(0, 0, 0, 128);
    // The flags are selected, hovered and dark, in that order.
    const auto light = WorkspaceTabButton::lookFor(true, false, false, secondary);
    EXPECT_EQ(light.fill, hexColor(QStringLiteral("#DFF5E6")));
    // rgb() reports an opaque colour whatever the alpha is, so the alpha is compared separately,
    // with a tolerance for its integer storage.
    EXPECT_EQ(light.border.rgb(), hexColor(QStringLiteral("#56B870")).rgb());
    EXPECT_NEAR(light.border.alphaF(), 0.9, 0.01);
    EXPECT_EQ(light.caption, hexColor(QStringLiteral("#157347")));
    // Hovering the selected tab changes nothing.
    EXPECT_EQ(WorkspaceTabButton::lookFor(true, true, false, secondary).fill, light.fill);

    const auto darkHover = WorkspaceTabButton::lookFor(false, true, true, secondary);
    EXPECT_NEAR(darkHover.fill.alphaF(), 0.10, 0.01);
    EXPECT_NEAR(darkHover.border.alphaF(), 0.16, 0.01);
    EXPECT_EQ(darkHover.caption, secondary);
    const auto darkIdle = WorkspaceTabButton::lookFor(false, false, true, secondary);
    EXPECT_NEAR(darkIdle.fill.alphaF(), 0.05, 0.01);
    EXPECT_NEAR(darkIdle.border.alphaF(), 0.10, 0.01);
    EXPECT_EQ(darkIdle.shadow.alpha(), 0);
}

}
