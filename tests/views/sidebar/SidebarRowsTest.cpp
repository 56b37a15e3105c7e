/*
 * Drives the sidebar's row list with simulated mouse clicks and context menus while it is
 * connected to a test database. SetUp creates the five rows, helpers find a row by name and click
 * it, and the checks read the outcome from the view state (selection, pending commands) and from
 * the view model (current item, loaded page). A click changes the selection at once but the page
 * arrives later, so tests wait with the QTRY macros before steps that depend on the load.
 */
#include "ConnectedSidebarFixture.h"

#include "support/WidgetPictures.h"
#include "look/Appearance.h"
#include "views/sidebar/SidebarItemList.h"
#include "views/sidebar/SidebarItemListModel.h"
#include "views/sidebar/SidebarView.h"
#include "views/sidebar/SidebarViewState.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A sidebar connected to the test server, showing a database with the
// tables a, b, c, orders and the view v.
class SidebarRows : public ConnectedSidebarFixture {
protected:
    void SetUp() override
    {
        openSidebar(QStringLiteral("CREATE TABLE a (id INT); CREATE TABLE b (id INT); CREATE TABLE c (id INT);"
                                   "CREATE TABLE orders (id INT PRIMARY KEY, item VARCHAR(20));"
                                   "INSERT INTO orders VALUES (1, 'pen'), (2, 'ink');"
                                   "CREATE VIEW v AS SELECT id FROM orders"));
        // A failed ASSERT inside openSidebar only returns from openSidebar, so SetUp has to stop
        // here itself before it reads the view.
        if (HasFatalFailure())
            return;
        // Four tables and one view. The tests look rows up by name and count on all five being
        // listed.
        ASSERT_EQ(m_view->state().visibleSidebarItems().size(), 5);
    }

    // The rectangle is in viewport coordinates, which is why clicks are sent to the viewport and
    // not to the list widget. It fits only the present layout, so clickRow asks for it anew each
    // time.
    QRect rowRect(const QString &name) const
    {
        SidebarItemList *list = m_view->itemList();
        return list->visualRect(list->model()->index(list->rowOf(item(name).id()), 0));
    }

    void clickRow(const QString &name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Far right on the row: its empty part answers too.
        const QRect rect = rowRect(name);
        QTest::mouseClick(m_view->itemList()->viewport(), Qt::LeftButton, modifiers,
                          QPoint(rect.right() - 4, rect.center().y()));
    }

    // The names keep the order of selectedItems(), and the tests compare them as lists, so a wrong
    // order fails as well as a wrong set.
    QStringList selectedNames() const
    {
        QStringList names;
        for (const SidebarItem &selected : m_view->state().selectedItems())
            names.append(selected.name);
        return names;
    }

    // Entry titles, separators as "—", disabled entries in brackets.
    static QStringList entries(const QMenu *menu)
    {
        QStringList titles;
        for (const QAction *action : menu->actions()) {
            const QString title = action->isSeparator() ? QStringLiteral("—") : action->text();
            titles.append(action->isEnabled() ? title : QLatin1Char('[') + title + QLatin1Char(']'));
        }
        return titles;
    }

    // Compares the whole title, ellipsis included, and searches one menu level only: an entry of
    // Table Utilities has to be looked up in that submenu. Returns null when no title matches.
    static QAction *entry(const QMenu *menu, const QString &title)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

};

TEST_F(SidebarRows, AClickOpensTheTableAlsoRightAfterTheListReloadsAndDrawsItCurrent)
{
    // The click comes right after the list reloaded, where the rows before
    // orders kept their places when z joined it.
    const QRect ordersRow = rowRect(QStringLiteral("orders"));
    // Puts the new names straight into the item model; the server has no table z. Since z comes
    // after orders, the rectangle measured above still lies on the orders row, and no event loop
    // runs between the reload and the click.
    m_view->itemList()->itemModel()->setNames(m_database.name(), {"a", "b", "c", "orders", "z"}, {"v"});
    QTest::mouseClick(m_view->itemList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(ordersRow.right() - 4, ordersRow.center().y()));
    EXPECT_EQ(selectedNames(), QStringList{"orders"});
    // The selection is set by the time the click returns, but the page is fetched from the server,
    // so it has to be waited for.
    QTRY_VERIFY(m_vm->tableData().has_value());
    EXPECT_EQ(m_vm->selectedItem(), item(QStringLiteral("orders")));
    EXPECT_EQ(m_vm->tableData()->rows.rowCount(), 2);

    SidebarItemList *list = m_view->itemList();
    const QModelIndex orders = list->model()->index(list->rowOf(item(QStringLiteral("orders")).id()), 0);
    EXPECT_TRUE(orders.data(SidebarItemListModel::IsCurrentRole).toBool());
    // The bar at the row's left is drawn in the accent colour, a plain row's not.
    const QImage picture = m_view->grab().toImage();
    // Samples one pixel 19 to the right of the row's left edge, at mid height. The row rectangle
    // is in viewport coordinates while the picture shows the whole view, hence mapTo. The picture
    // counts device pixels, hence the ratio: at a ratio of 2, a bar at x = 30 is read at x = 60.
    const auto barColor = [&](const QString &name) {
        const QRect rect = rowRect(name);
        const QPoint bar = list->viewport()->mapTo(m_view.get(), QPoint(rect.left() + 10 + 8 + 1, rect.center().y()));
        const qreal ratio = picture.devicePixelRatio();
        return picture.pixelColor(int(bar.x() * ratio), int(bar.y() * ratio));
    };
    const QColor accent = Appearance::accent(list->palette());
    EXPECT_EQ(barColor(QStringLiteral("orders")).rgb(), accent.rgb());
    EXPECT_NE(barColor(QStringLiteral("a")).rgb(), accent.rgb());
    picture.save(WidgetPictures::path(QStringLiteral("sidebar-rows.png")));
}

TEST_F(SidebarRows, ASecondClickOnTheOpenTableChangesNothing)
{
    // a is empty: its page is no rows.
    clickRow(QStringLiteral("a"));
    // All three conditions must hold before the spies are attached; otherwise late work from the
    // first click could be counted as an effect of the second.
    QTRY_VERIFY(m_vm->tableData().has_value() && !m_vm->isLoading() && m_vm->contentStructurePreloadTasks().isEmpty());
    // A copy, so that the page before the second click can be compared with the one after it.
    const TableData page = *m_vm->tableData();
    QSignalSpy pages(m_vm.get(), &AppViewModel::tableDataChanged);
    QSignalSpy structures(m_vm.get(), &AppViewModel::tableStructureChanged);
    clickRow(QStringLiteral("a"));
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(structures.count(), 0);
    EXPECT_FALSE(m_vm->isLoading());
    // Stops the test here if the page is gone, because the next line dereferences it.
    ASSERT_TRUE(m_vm->tableData().has_value());
    EXPECT_EQ(m_vm->tableData()->columns, page.columns);
    EXPECT_EQ(m_vm->selectedItem(), std::optional<SidebarItem>(item(QStringLiteral("a"))));
    EXPECT_EQ(selectedNames(), QStringList{"a"});
}

TEST_F(SidebarRows, ModifiersOfThePressSelectRangesAndToggles)
{
    clickRow(QStringLiteral("a"));
    // The plain click left the anchor on a, so Shift selects from a to c and takes in b.
    clickRow(QStringLiteral("c"), Qt::ShiftModifier);
    EXPECT_EQ(selectedNames(), (QStringList{"a", "b", "c"}));
    clickRow(QStringLiteral("v"), Qt::ControlModifier);
    EXPECT_EQ(selectedNames(), (QStringList{"a", "b", "c", "v"}));
    // Waits until v is current, so that the next click starts from a settled state. The expected
    // item has to carry the view kind.
    QTRY_COMPARE(m_vm->selectedItem(), std::optional<SidebarItem>(item(QStringLiteral("v"), SidebarItem::Kind::view)));
    clickRow(QStringLiteral("a"), Qt::ControlModifier);
    // The toggle took a out; opening it made it current, and the current
    // item outside the selection becomes the selection.
    EXPECT_EQ(selectedNames(), QStringList{"a"});
    // With both modifiers held, Shift wins: the range runs from a, the current item, to c, instead
    // of c alone being toggled.
    clickRow(QStringLiteral("c"), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(selectedNames(), (QStringList{"a", "b", "c"}));

    // Header rows answer nothing.
    QTest::mouseClick(m_view->itemList()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 4));
    EXPECT_EQ(selectedNames(), (QStringList{"a", "b", "c"}));
}

TEST_F(SidebarRows, MenusOfferTheirEntriesInOrder)
{
    clickRow(QStringLiteral("a"));
    QTRY_COMPARE(m_vm->selectedItem(), std::optional<SidebarItem>(item(QStringLiteral("a"))));
    // Kept for comparison: building a menu for another row must leave this selection alone.
    const QSet<QString> selection = m_view->state().selectedSidebarItemIDs();

    // A view has no commands, so there is no menu at all, not an empty one.
    EXPECT_EQ(m_view->rowContextMenu(item(QStringLiteral("v"), SidebarItem::Kind::view)), nullptr);
    std::unique_ptr<QMenu> menu = m_view->rowContextMenu(item(QStringLiteral("orders")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(menu.get()), (QStringList{"Rename Table…", "Table Utilities", "Drop Table…"}));
    QAction *utilities = entry(menu.get(), QStringLiteral("Table Utilities"));
    ASSERT_NE(utilities, nullptr);
    ASSERT_NE(utilities->menu(), nullptr);
    EXPECT_EQ(entries(utilities->menu()),
              (QStringList{"Dump Table…", "—", "Duplicate Table…", "Copy Schema…", "Copy Data To…", "—",
                           "Duplicate to Another Database…", "Copy Schema to Another Database…", "—",
                           "Truncate Table…"}));
    // In this menu the entries that destroy data carry an icon, and Rename Table does not.
    EXPECT_FALSE(entry(menu.get(), QStringLiteral("Drop Table…"))->icon().isNull());
    EXPECT_FALSE(entry(utilities->menu(), QStringLiteral("Truncate Table…"))->icon().isNull());
    EXPECT_TRUE(entry(menu.get(), QStringLiteral("Rename Table…"))->icon().isNull());
    EXPECT_EQ(m_view->state().selectedSidebarItemIDs(), selection) << "a menu changes no selection";
    EXPECT_EQ(m_vm->selectedItem(), item(QStringLiteral("a"))) << "nor the current item";

    // Shift extends the selection from a to b. A menu opened on a row inside a selection of two
    // tables offers the joint dump in place of the single-table commands.
    clickRow(QStringLiteral("b"), Qt::ShiftModifier);
    std::unique_ptr<QMenu> dumpMenu = m_view->rowContextMenu(item(QStringLiteral("b")));
    ASSERT_NE(dumpMenu, nullptr);
    EXPECT_EQ(entries(dumpMenu.get()), QStringList{"Dump Selected Tables…"});
}

TEST_F(SidebarRows, HostedEntriesSetTheirField)
{
    const SidebarItem orders = item(QStringLiteral("orders"));
    std::unique_ptr<QMenu> menu = m_view->rowContextMenu(orders);
    ASSERT_NE(menu, nullptr);
    QMenu *utilities = entry(menu.get(), QStringLiteral("Table Utilities"))->menu();
    // trigger() runs an entry without showing the menu. The four fields are read only afterwards,
    // so this also checks that a later command does not clear what an earlier one set.
    entry(menu.get(), QStringLiteral("Rename Table…"))->trigger();
    entry(menu.get(), QStringLiteral("Drop Table…"))->trigger();
    entry(utilities, QStringLiteral("Truncate Table…"))->trigger();
    entry(utilities, QStringLiteral("Copy Data To…"))->trigger();
    EXPECT_EQ(m_view->state().renamingTable(), orders);
    EXPECT_EQ(m_view->state().pendingDropTable(), orders);
    EXPECT_EQ(m_view->state().pendingTruncateTable(), orders);
    EXPECT_EQ(m_view->state().tableUtilitySheet(), (TableUtilitySheet{TableUtilitySheet::Kind::copyData, orders}));
    // The menu is built again after the command is made unavailable: the entry is still listed,
    // but disabled.
    m_view->setRowCommandAvailable(SidebarRowCommand::copySchema, false);
    std::unique_ptr<QMenu> again = m_view->rowContextMenu(orders);
    EXPECT_FALSE(entry(entry(again.get(), QStringLiteral("Table Utilities"))->menu(), QStringLiteral("Copy Schema…"))->isEnabled());
}

}
