/*
 * Gives each test a fresh database, a connected view model and a shown content view, with helpers
 * that act on the grid as a user would. SetUp builds these in that order and TearDown drops the
 * view before the view model. A test usually calls open() first, because the cell, click and menu
 * helpers read the grid and page that it fills. Effects are then checked through the view model,
 * the view's state, the clipboard, or a second connection from admin().
 */
#pragma once

#include "viewmodel/ViewModelFixture.h"

#include "support/TempDatabase.h"
#include "support/TestConnection.h"

#include "app/SystemClipboard.h"
#include "grid/ContextMenuTableView.h"
#include "grid/GridTableModel.h"
#include "grid/RowNumberHeader.h"
#include "viewmodel/TextPasteboard.h"
#include "views/content/TableContentView.h"
#include "views/content/TableContentViewState.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QTest>

#include <memory>

// A shown content view over a connected view model, on a fresh database:
// `items` (every kind of column, rows with a zero date and TIME 838:59:59),
// `nokey` (duplicate rows), `uniq` (a UNIQUE index only, a NOT NULL column
// without default), `defaults_only` (empty, expression defaults), `many`
// (450 rows), the view `items_view` and `odd` names with quotes, backticks
// and letters beyond ASCII.
class TableContentFixture : public ViewModelFixture {
protected:
    // The same name as in the CREATE TABLE below, where the backtick inside the quoted name is
    // doubled: `we``ird` in SQL is we`ird here.
    static inline const QString oddTable = QStringLiteral("we`ird 't\u00e5ble");

    void SetUp() override
    {
        // The empty sql_mode lets the zero date in row 3 be stored whatever mode the server starts
        // with. It holds for this session only, so another connection has to set its own. Reading
        // seq_1_to_450 from MariaDB's sequence engine yields one row per number, which fills
        // `many` in one statement.
        m_database.exec(QStringLiteral(
            "SET SESSION sql_mode = '';"
            "CREATE TABLE items (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) NOT NULL DEFAULT '',"
            " note VARCHAR(40) NULL, body TEXT NULL, doc JSON NULL, day DATE NULL,"
            " stamp DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6), span TIME NULL,"
            " kind ENUM('update','date') NULL, uid CHAR(36) NOT NULL DEFAULT (uuid()),"
            " two INT NOT NULL DEFAULT (1+1), flags BIT(8) NULL, amount DECIMAL(65,30) NULL);"
            "INSERT INTO items (id, name, note, body, doc, day, stamp, span, kind, flags, amount) VALUES"
            " (1, 'a', 'n1', 'first body', '{\"k\": 1}', '2024-01-02', '2024-01-02 03:04:05', '01:02:03', 'update',"
            "  b'101', 1.5),"
            " (2, 'b', NULL, NULL, NULL, NULL, '2024-01-03 00:00:00', NULL, NULL, NULL, NULL),"
            " (3, 'zero', 'null', 'third', NULL, '0000-00-00', '2024-01-04 00:00:00', '838:59:59', 'date', b'0',"
            "  12345678901234567890123456789012345.123456789012345678901234567890);"
            "CREATE TABLE nokey (a INT, b VARCHAR(10)); INSERT INTO nokey VALUES (1, 'x'), (1, 'x'), (2, 'y');"
            "CREATE TABLE uniq (code VARCHAR(10) NOT NULL, label VARCHAR(10) NULL, UNIQUE KEY (code));"
            "INSERT INTO uniq VALUES ('u1', 'one');"
            "CREATE TABLE defaults_only (id INT AUTO_INCREMENT PRIMARY KEY,"
            " made DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6), token CHAR(36) NOT NULL DEFAULT (uuid()));"
            "CREATE TABLE many (id INT PRIMARY KEY, label VARCHAR(20) NOT NULL);"
            "INSERT INTO many SELECT seq, CONCAT('row ', seq) FROM seq_1_to_450;"
            "CREATE VIEW items_view AS SELECT id, name, body FROM items;"
            "CREATE TABLE `we``ird 't\u00e5ble` (`c``ol` INT PRIMARY KEY, `n\u00e9v 'x` VARCHAR(10));"
            "INSERT INTO `we``ird 't\u00e5ble` VALUES (1, '<b>&amp;</b>')"));
        // With 100 rows a page, the 450 rows of `many` make pages 0 to 3 full and leave 50 rows
        // for page 4. Expected ranges in the tests are worked out from this size.
        m_preferences.preferences().setValue(QStringLiteral("preferences.tablePageSize"), 100);
        SystemClipboard::installAsTextPasteboard();
        m_vm = newViewModel();
        run(m_vm->connect(serverConnection(m_database.name())));
        // A failed ASSERT returns from this function only. A derived SetUp that goes on to use the
        // view model has to check HasFatalFailure() itself.
        ASSERT_TRUE(m_vm->isConnected());
        run(m_vm->selectDatabase(m_database.name()));
        m_view = std::make_unique<TableContentView>(*m_vm);
        m_view->resize(1000, 600);
        m_view->show();
        // Mouse and key events are aimed at real positions and at the focused widget, so the
        // window has to be on screen before a test starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void TearDown() override
    {
        // The view was built on *m_vm, so it goes first; the other order would leave it standing
        // on a destroyed view model.
        m_view.reset();
        m_vm.reset();
        TextPasteboard::install({});
    }

    SidebarItem table(const QString &name) const { return SidebarItem{m_database.name(), name, SidebarItem::Kind::table}; }
    SidebarItem view(const QString &name) const { return SidebarItem{m_database.name(), name, SidebarItem::Kind::view}; }

    // Selects the item and loads its first full page and (tables) what
    // editing needs.
    void open(const SidebarItem &item)
    {
        // The item is selected before its page is loaded and its structure is asked for. The
        // macros at the end return from open() only, so a caller continues after a failure here.
        run(m_vm->selectSidebarItem(item));
        run(m_vm->loadTableContent(item, 0, false));
        run(m_vm->ensureQueryEditableStructure(item));
        QTRY_VERIFY(!m_vm->isLoading());
        ASSERT_TRUE(m_vm->tableData().has_value());
    }

    TableContentViewState &state() const { return m_view->state(); }
    NativeDataGrid *grid() const { return m_view->dataGrid(); }
    QWidget *viewport() const { return grid()->tableView()->viewport(); }
    // Needs a loaded page, since the optional is dereferenced unchecked. An unknown column gives
    // -1, as indexOf does.
    int columnOf(const QString &name) const { return int(m_vm->tableData()->columns.indexOf(name)); }
    QPoint cell(int row, int column) const
    {
        // visualRect answers in viewport coordinates, which is why the mouse helpers send their
        // events to viewport() and not to the table view.
        return grid()->tableView()->visualRect(grid()->model()->index(row, column)).center();
    }
    void click(int row, int column, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, cell(row, column));
    }
    // Selects the row by its number, as a click there does.
    void selectRow(int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        // Aims at the middle of the row's section, measured in the header's own viewport, so the
        // result does not depend on the header's width or the row's height.
        RowNumberHeader *header = grid()->rowNumberHeader();
        const QPoint at(header->width() / 2, header->sectionViewportPosition(row) + header->sectionSize(row) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
    }
    void doubleClick(int row, int column) const
    {
        // A plain click comes first, so the cell has already been clicked once when the double
        // click arrives, as with a real mouse.
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, cell(row, column));
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cell(row, column));
    }
    QMenu *rightClick(int row, int column) const
    {
        const QPoint at = cell(row, column);
        // sendEvent delivers at once, and the menu is looked up right after it, so it must be open
        // by then. The result is null when no popup is active or the popup is not a QMenu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &event);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    static QAction *entry(const QMenu *menu, const QString &title)
    {
        // Compares the whole text, so a title that ends in an ellipsis must be given with it.
        // Submenus are not searched.
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }
    // Runs the context menu's entry on the cell.
    void runMenu(int row, int column, const QString &title)
    {
        QMenu *menu = rightClick(row, column);
        ASSERT_NE(menu, nullptr);
        QAction *action = entry(menu, title);
        ASSERT_NE(action, nullptr) << title.toStdString();
        // Triggering an action from code does not close its menu. Without the close() that
        // follows, the popup would stay active and could be taken for the next one.
        action->trigger();
        menu->close();
    }

    static QString clipboard() { return QGuiApplication::clipboard()->text(); }
    static void setClipboard(const QString &text) { QGuiApplication::clipboard()->setText(text); }

    // A second connection, to read back and to change rows behind the view
    // model's back.
    std::unique_ptr<TestConnection> admin() const
    {
        auto connection = std::make_unique<TestConnection>(TestServers::plainMariaDb());
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        // The caller gets the connection even after a failure.
        EXPECT_TRUE(connection->selectDatabase(m_database.name())) << connection->error().toStdString();
        return connection;
    }

    // Members are destroyed in reverse order, so the database outlives the view model and the view
    // even if TearDown did not reset them.
    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<TableContentView> m_view;
};
