/*
 * Drives a sidebar the way a user would and checks what it shows against the view model behind it.
 * A test changes state on the view model, on the view's own SidebarViewState or by clicks and
 * typing, then reads back the header, the picker button, its popover list, the item list or the
 * empty state. Tests about the header and about picking a real database connect to a server first;
 * the others only set names and flags on the view model and never connect. State changes tend to
 * show at once, while popovers, layouts and tables read from the server arrive later, so those are
 * waited for with QTRY macros.
 */
#include "viewmodel/ViewModelFixture.h"

#include "support/TempDatabase.h"

#include "model/DatabaseListPreferences.h"
#include "views/common/Popover.h"
#include "views/common/PopoverSelectionRow.h"
#include "support/WidgetPictures.h"
#include "views/sidebar/ConnectionHeader.h"
#include "views/sidebar/CreateTableButton.h"
#include "views/sidebar/DatabasePickerButton.h"
#include "views/sidebar/DatabasePickerList.h"
#include "views/sidebar/FilterField.h"
#include "views/sidebar/SidebarEmptyState.h"
#include "views/sidebar/SidebarItemList.h"
#include "views/sidebar/SidebarItemListModel.h"
#include "views/sidebar/SidebarView.h"
#include "views/sidebar/SidebarViewState.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// A sidebar on a view model over temporary stores, shown at its ideal width.
class SidebarViewTest : public ViewModelFixture {
protected:
    // The model comes first because the view is built on it and follows its later changes. Clicks
    // and measured widths need a window that is really on screen, hence the wait for exposure.
    void SetUp() override
    {
        m_vm = newViewModel();
        m_view = std::make_unique<SidebarView>(*m_vm, m_preferences.preferences());
        m_view->resize(260, 700);
        m_view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Reverse of SetUp: the view still follows the model, so it has to go while the model exists.
    void TearDown() override
    {
        m_view.reset();
        m_vm.reset();
    }

    // Runs the connect coroutine to its end, so a test can read connected state on its next line.
    // A failed ASSERT leaves this helper only, not the calling test, and prints the model's own
    // error message.
    void connectTo(SavedConnection connection)
    {
        run(m_vm->connect(std::move(connection)));
        ASSERT_TRUE(m_vm->isConnected()) << m_vm->errorMessage().value_or(QString()).toStdString();
    }

    // Checks first that the button is enabled, since a click on a disabled button does nothing and
    // would only show up later as a missing list. The result can be null, so callers assert on it
    // before using it.
    DatabasePickerList *openPicker()
    {
        EXPECT_TRUE(m_view->pickerButton()->isEnabled());
        QTest::mouseClick(m_view->pickerButton(), Qt::LeftButton);
        EXPECT_NE(m_view->pickerList(), nullptr);
        return m_view->pickerList();
    }

    // Rows of the item list as shown: headers with their space above in
    // brackets, then names.
    QStringList shownItems() const
    {
        // Reads the model the list view displays, so filtering is seen here as well. A database
        // with the tables customers and orders gives "[8] TABLES", "customers", "orders".
        QStringList rows;
        const QAbstractItemModel *model = m_view->itemList()->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex index = model->index(i, 0);
            QString text = index.data().toString();
            if (index.data(SidebarItemListModel::IsHeaderRole).toBool())
                text = QStringLiteral("[%1] %2").arg(index.data(SidebarItemListModel::SpacingAboveRole).toInt()).arg(text);
            rows.append(text);
        }
        return rows;
    }

    // Title and text joined by a bar, so one comparison covers both: a state without a title reads
    // "|Loading tables…". With no empty state shown the result is an empty string.
    QString emptyTitle() const
    {
        const SidebarEmptyState *state = m_view->shownEmptyState();
        return state ? state->title() + QLatin1Char('|') + state->text() : QString();
    }

    // Declared before the view, so the view is also destroyed first when the members go by
    // themselves.
    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<SidebarView> m_view;
};

// Follows one connection through connected, lost, restored and disconnected. A lost connection
// keeps a second line, which then names the connection; a deliberate disconnect leaves none.
TEST_F(SidebarViewTest, HeaderShowsConnectionStateAndSafeguards)
{
    SavedConnection connection = serverConnection();
    // The outer spaces are trimmed away and the tags stay as literal characters, so the title must
    // equal "Production <b>db</b>" and not a bold "db".
    connection.name = QStringLiteral("  Production <b>db</b>  ");
    connection.productionSafeguardsEnabled = true;
    connectTo(connection);
    const ConnectionHeader *header = m_view->connectionHeader();
    EXPECT_TRUE(header->isConnected());
    EXPECT_EQ(header->title(), QStringLiteral("Production <b>db</b>"));
    EXPECT_TRUE(header->showsBadge());
    EXPECT_TRUE(header->showsHost());
    EXPECT_EQ(header->connectedHost(), m_vm->connectedHost());
    EXPECT_TRUE(m_vm->connectedHost().contains(QLatin1Char('@')));

    // Lost until an action connects again: red, "Disconnected", and the
    // connection it will open again below.
    m_vm->setIsConnectionLost(true);
    EXPECT_FALSE(header->isConnected());
    EXPECT_EQ(header->title(), QStringLiteral("Disconnected"));
    EXPECT_FALSE(header->showsBadge());
    EXPECT_TRUE(header->showsHost());
    EXPECT_EQ(header->connectedHost(), QStringLiteral("Production <b>db</b>"));
    // Clearing the flag is enough to bring back name and badge; no new connect runs here.
    m_vm->setIsConnectionLost(false);
    EXPECT_TRUE(header->isConnected());
    EXPECT_EQ(header->title(), QStringLiteral("Production <b>db</b>"));
    EXPECT_TRUE(header->showsBadge());

    run(m_vm->disconnect());
    EXPECT_FALSE(header->isConnected());
    EXPECT_EQ(header->title(), QStringLiteral("Disconnected"));
    EXPECT_FALSE(header->showsBadge());
    EXPECT_FALSE(header->showsHost());
}

TEST_F(SidebarViewTest, UnnamedConnectionShowsUserAndHostOnce)
{
    SavedConnection connection = serverConnection();
    // Three spaces trim to nothing, which counts as no name. The title then falls back to the
    // connected host text, and a second line would only repeat it.
    connection.name = QStringLiteral("   ");
    connectTo(connection);
    const ConnectionHeader *header = m_view->connectionHeader();
    EXPECT_EQ(header->title(), m_vm->connectedHost());
    EXPECT_FALSE(header->showsHost());
    EXPECT_FALSE(header->showsBadge()) << "no safeguards on this connection";
}

// The title label has to grow when its text changes from "db" to the much longer "Disconnected";
// kept at its old width, it would cut the word short.
TEST_F(SidebarViewTest, DisconnectedShowsWholeAfterAShorterTitleAtEveryWidth)
{
    SavedConnection connection = serverConnection();
    connection.name = QStringLiteral("db");
    connectTo(connection);
    ConnectionHeader *header = m_view->connectionHeader();
    // findChild looks the label up by object name and gives null when nothing matches, so this
    // string is tied to the name the header sets.
    const auto *title = header->findChild<QWidget *>(QStringLiteral("connectionTitle"));
    // The narrowest and the widest sidebar.
    for (const int width : {220, 340}) {
        SCOPED_TRACE(width);
        // Each width starts again from the short title, so the label has to grow anew both times.
        // The events are processed in between to let the layout settle on "db" before the text
        // changes.
        m_vm->setIsConnectionLost(false);
        m_view->resize(width, 620);
        QCoreApplication::processEvents();
        m_vm->setIsConnectionLost(true);
        QTRY_COMPARE(title->width(), title->fontMetrics().horizontalAdvance(QStringLiteral("Disconnected")));
        header->grab().save(WidgetPictures::path(QStringLiteral("header-disconnected-%1.png").arg(width)));
    }
    m_vm->setIsConnectionLost(false);
}

// A name with room beside the SAFE badge shows whole, whatever fraction of a
// pixel its letters end on.
TEST_F(SidebarViewTest, TheConnectionNameShowsWholeWhereItHasRoom)
{
    ConnectionHeader *header = m_view->connectionHeader();
    const auto *title = header->findChild<QWidget *>(QStringLiteral("connectionTitle"));
    const auto *host = header->findChild<QWidget *>(QStringLiteral("connectedHost"));
    // Two badge settings, four names and two widths make sixteen combinations over eight
    // connections. Each connection is closed at the end of its round so that the next name starts
    // from a fresh connect.
    for (const bool safe : {true, false}) {
        for (const QString &name : {QStringLiteral("Shop PROD"), QStringLiteral("Local dev"),
                                    QStringLiteral("Local db"), QStringLiteral("Analytics")}) {
            SCOPED_TRACE(name.toStdString() + (safe ? " safe" : ""));
            SavedConnection connection = serverConnection();
            connection.name = name;
            connection.productionSafeguardsEnabled = safe;
            connectTo(connection);
            for (const int width : {220, 340}) {
                SCOPED_TRACE(width);
                m_view->resize(width, 620);
                QCoreApplication::processEvents();
                ASSERT_EQ(header->title(), name);
                // Room to spare on the line: the whole name is drawn.
                QTRY_COMPARE(title->fontMetrics().elidedText(name, Qt::ElideRight, title->width()), name);
                // elidedText returns its input unchanged when it fits, so equality means nothing
                // is cut. The second line is measured only where the header shows one.
                const QString below = header->connectedHost();
                if (header->showsHost()) {
                    EXPECT_EQ(host->fontMetrics().elidedText(below, Qt::ElideRight, host->width()), below);
                }
                header->grab().save(WidgetPictures::path(
                    QStringLiteral("header-%1-%2%3.png").arg(name).arg(width).arg(safe ? "-safe" : "")));
            }
            run(m_vm->disconnect());
        }
    }
}

// Nothing is connected and no names are set. The picker button is off, and the tool row is hidden
// because no database is selected.
TEST_F(SidebarViewTest, PickerIsDisabledWithoutNames)
{
    EXPECT_FALSE(m_view->pickerButton()->isEnabled());
    EXPECT_EQ(m_view->pickerButton()->labelText(), QStringLiteral("Select a database…"));
    EXPECT_FALSE(m_view->showsToolRow());
    EXPECT_EQ(emptyTitle(), QStringLiteral("Pick a Database|You’re connected. Choose a database above and the tables "
                                           "and views will show up here."));
}

// Six names fit without a scroll area, seven is the first count that gets one, and thirty shows
// that the height stops growing at 300.
TEST_F(SidebarViewTest, SevenNamesScrollNoHigherThan300)
{
    for (const int count : {6, 7, 30}) {
        QStringList names;
        // Padding to two digits, db00 to db29, keeps alphabetical and numeric order the same, so
        // the shown entries can be compared with the names directly.
        for (int i = 0; i < count; ++i)
            names.append(QStringLiteral("db%1").arg(i, 2, 10, QLatin1Char('0')));
        m_vm->setDatabases(names);
        DatabasePickerList *list = openPicker();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->shownEntries(), names);
        EXPECT_EQ(list->width(), 280);
        if (count < 7) {
            EXPECT_EQ(list->scrollArea(), nullptr) << count;
        } else {
            ASSERT_NE(list->scrollArea(), nullptr) << count;
            EXPECT_LE(list->scrollArea()->height(), 300);
        }
        // Closing through the state takes effect on the popover a little later. Without the wait,
        // the next round could be handed the list of this one.
        m_view->state().setShowDatabasePicker(false);
        QTRY_COMPARE(m_view->pickerList(), nullptr);
    }
}

// Favourites are stored per connection ID, so a current connection is set on the model, though
// nothing connects.
TEST_F(SidebarViewTest, StarringMovesTheRowUpWhileThePopoverStaysOpen)
{
    SavedConnection connection = serverConnection();
    m_vm->setCurrentConnectionConfig(connection);
    m_vm->setDatabases({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // A second object over the same preferences, which writes past the sidebar's state. The state
    // therefore has to be told to read the favourites again before the picker opens.
    DatabaseListPreferences favourites(m_preferences.preferences());
    favourites.setFavoriteDatabase(QStringLiteral("b"), true, m_view->state().currentConnectionID());
    favourites.setFavoriteDatabase(QStringLiteral("d"), true, m_view->state().currentConnectionID());
    m_view->state().syncFavorites();

    DatabasePickerList *list = openPicker();
    ASSERT_NE(list, nullptr);
    // Favourites come first, then a dash as divider, then the rest, with both groups in
    // alphabetical order.
    EXPECT_EQ(list->shownEntries(), (QStringList{"b", "d", "—", "a", "c"}));
    QAbstractButton *star = list->favoriteButton(QStringLiteral("a"));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->toolTip(), QStringLiteral("Add Favorite"));
    QTest::mouseClick(star, Qt::LeftButton);

    EXPECT_EQ(list->shownEntries(), (QStringList{"a", "b", "d", "—", "c"}));
    EXPECT_TRUE(m_view->state().showDatabasePicker());
    // The same list object as before the click: the rows were rearranged inside the open popover,
    // which was not closed and opened again. The star is looked up anew after the move instead of
    // reusing the earlier pointer.
    EXPECT_EQ(m_view->pickerList(), list);
    EXPECT_EQ(list->favoriteButton(QStringLiteral("a"))->toolTip(), QStringLiteral("Remove Favorite"));
    EXPECT_TRUE(favourites.favoriteDatabases(m_view->state().currentConnectionID()).contains(QStringLiteral("a")));
    EXPECT_EQ(m_vm->selectedDatabase(), std::nullopt) << "the star does not pick";

    QTest::mouseClick(list->favoriteButton(QStringLiteral("a")), Qt::LeftButton);
    EXPECT_EQ(list->shownEntries(), (QStringList{"b", "d", "—", "a", "c"}));
}

// Goes the whole way from a click in the picker to tables read from the server, then filters them,
// then switches to a database that holds only a view.
TEST_F(SidebarViewTest, PickingListsTablesAndViewsUnderTheirHeaders)
{
    TempDatabase database;
    database.exec(QStringLiteral("CREATE TABLE orders (id INT PRIMARY KEY); CREATE TABLE customers (id INT);"
                                 "CREATE VIEW open_orders AS SELECT id FROM orders"));
    TempDatabase viewsOnly;
    viewsOnly.exec(QStringLiteral("CREATE VIEW answer AS SELECT 42 AS value"));
    connectTo(serverConnection());
    // Both databases are created before connecting, so that the names the model reads from the
    // server include them.
    ASSERT_TRUE(m_vm->databases().contains(database.name()));

    DatabasePickerList *list = openPicker();
    ASSERT_NE(list, nullptr);
    QAbstractButton *row = list->row(database.name());
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_FALSE(m_view->state().showDatabasePicker());
    QTRY_COMPARE(m_view->pickerList(), nullptr);

    // The first header has 8 pixels above it and the second 14. The names come sorted, customers
    // before orders, although orders was created first.
    QTRY_COMPARE(shownItems(), (QStringList{"[8] TABLES", "customers", "orders", "[14] VIEWS", "open_orders"}));
    EXPECT_EQ(m_view->shownEmptyState(), nullptr);
    EXPECT_TRUE(m_view->showsToolRow());
    EXPECT_EQ(m_view->pickerButton()->labelText(), database.name());

    // Typing filters; the clear button brings every name back.
    QLineEdit *edit = m_view->filterField()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ORD"));
    // Matching ignores case and looks anywhere in the name: ORD finds orders and open_orders but
    // not customers. A header stays as long as a name is left under it, and "ORDzz" leaves nothing
    // at all.
    EXPECT_EQ(shownItems(), (QStringList{"[8] TABLES", "orders", "[14] VIEWS", "open_orders"}));
    QTest::keyClicks(edit, QStringLiteral("zz"));
    EXPECT_EQ(emptyTitle(),
              QStringLiteral("Nothing Here Yet|This database does not have any tables or views to browse yet."));
    ASSERT_TRUE(m_view->filterField()->clearButton()->isVisible());
    QTest::mouseClick(m_view->filterField()->clearButton(), Qt::LeftButton);
    EXPECT_EQ(m_view->state().searchText(), QString());
    // Two headers and three names.
    EXPECT_EQ(shownItems().size(), 5);

    // Only views: 8 pixels above their header.
    m_view->state().selectDatabaseFromPicker(viewsOnly.name());
    QTRY_COMPARE(shownItems(), (QStringList{"[8] VIEWS", "answer"}));
    const QRect header = m_view->itemList()->visualRect(m_view->itemList()->model()->index(0, 0));
    const QRect first = m_view->itemList()->visualRect(m_view->itemList()->model()->index(1, 0));
    // Compares real positions, not just the role: the spacing lies inside the header's row, so the
    // first name must start more than 8 pixels below the top of that row.
    EXPECT_GT(first.top(), header.top() + 8);
}

// Tells apart a load in progress, a list with names, a list that was read and is empty, and no
// list at all. The map key makes the difference between the last two.
TEST_F(SidebarViewTest, LoadingShowsUntilNamesArrive)
{
    m_vm->setSelectedDatabase(QStringLiteral("shop"));
    m_vm->setIsLoading(true);
    EXPECT_EQ(emptyTitle(), QStringLiteral("|Loading tables…"));
    m_vm->setTablesForDatabase({{QStringLiteral("shop"), {QStringLiteral("orders")}}});
    EXPECT_EQ(shownItems(), (QStringList{"[8] TABLES", "orders"})) << "names show while still loading";
    m_vm->setTablesForDatabase({{QStringLiteral("shop"), {}}});
    m_vm->setIsLoading(false);
    EXPECT_EQ(m_view->shownEmptyState()->title(), QStringLiteral("Nothing Here Yet"));
    // No list held once the load ended: it could not be read, which is not
    // a database without tables.
    m_vm->setTablesForDatabase({});
    EXPECT_EQ(emptyTitle(), QStringLiteral("Tables Not Loaded|The tables and views of this database could not be "
                                           "loaded. Refresh Current View tries again."));
}

// The row's action is triggered directly, without opening a menu. It only leaves the name in
// pendingDropDatabase and closes the popover; the selected database stays as it was.
TEST_F(SidebarViewTest, DropDatabaseLeavesTheRowPendingAndClosesThePopover)
{
    m_vm->setDatabases({QStringLiteral("a"), QStringLiteral("b")});
    m_vm->setSelectedDatabase(QStringLiteral("a"));
    DatabasePickerList *list = openPicker();
    ASSERT_NE(list, nullptr);
    QAbstractButton *row = list->row(QStringLiteral("b"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->actions().size(), 1);
    EXPECT_EQ(row->actions().first()->text(), QStringLiteral("Drop Database…"));
    row->actions().first()->trigger();
    EXPECT_EQ(m_view->state().pendingDropDatabase(), QStringLiteral("b"));
    EXPECT_FALSE(m_view->state().showDatabasePicker());
    QTRY_COMPARE(m_view->pickerList(), nullptr);
    EXPECT_EQ(m_vm->selectedDatabase(), QStringLiteral("a"));
}

// mysql comes before shop both in the alphabet and in the names set here, so its last place is not
// a matter of sorting.
TEST_F(SidebarViewTest, HiddenSelectedSystemDatabaseStaysLastWithItsCheckMark)
{
    m_vm->setDatabases({QStringLiteral("mysql"), QStringLiteral("shop")});
    m_vm->setSelectedDatabase(QStringLiteral("mysql"));
    DatabasePickerList *list = openPicker();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->shownEntries(), (QStringList{"shop", "mysql"}));
    EXPECT_TRUE(qobject_cast<PopoverSelectionRow *>(list->row(QStringLiteral("mysql")))->isSelected());
    EXPECT_FALSE(qobject_cast<PopoverSelectionRow *>(list->row(QStringLiteral("shop")))->isSelected());
}

// The names keep the order in which the model holds them. Orders and orders differ only in case:
// they stay two rows, and a search for ORDERS finds both.
TEST_F(SidebarViewTest, OddNamesShowAsPlainText)
{
    const QString markup = QStringLiteral("<b>x</b>");
    const QString longName = QString(1000, QLatin1Char('n'));
    const QStringList names{markup, QStringLiteral("a`b'c\"d"), QStringLiteral("שלום"), longName,
                            QStringLiteral("Orders"), QStringLiteral("orders")};
    m_vm->setDatabases({markup});
    m_vm->setSelectedDatabase(markup);
    m_vm->setTablesForDatabase({{markup, names}});
    EXPECT_EQ(m_view->pickerButton()->labelText(), markup);
    EXPECT_EQ(shownItems(), QStringList{QStringLiteral("[8] TABLES")} + names);
    m_view->state().setSearchText(QStringLiteral("ORDERS"));
    EXPECT_EQ(shownItems(), (QStringList{"[8] TABLES", "Orders", "orders"}));
    EXPECT_LE(m_view->width(), 340) << "a long name never widens the column";
}

// 300 lies within the allowed widths and is stored as it is; 500 is past the widest sidebar, so
// 340 is stored.
TEST_F(SidebarViewTest, ResizingStoresTheClampedWidth)
{
    m_view->resize(300, 700);
    EXPECT_DOUBLE_EQ(m_preferences.preferences().value(SidebarViewState::sidebarWidthKey).toDouble(), 300);
    m_view->resize(500, 700);
    EXPECT_DOUBLE_EQ(m_preferences.preferences().value(SidebarViewState::sidebarWidthKey).toDouble(), 340);
}

// A selected database is enough for the tool row to show. The click only raises a flag in the
// state.
TEST_F(SidebarViewTest, PlusAsksForTheCreateTableSheet)
{
    m_vm->setSelectedDatabase(QStringLiteral("shop"));
    ASSERT_TRUE(m_view->showsToolRow());
    EXPECT_EQ(m_view->createTableButton()->toolTip(), QStringLiteral("Create table"));
    EXPECT_EQ(m_view->filterField()->lineEdit()->placeholderText(), QStringLiteral("Filter tables"));
    QTest::mouseClick(m_view->createTableButton(), Qt::LeftButton);
    EXPECT_TRUE(m_view->state().showCreateTableSheet());
}

}
