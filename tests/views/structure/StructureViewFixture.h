/*
 * Prepares a database with sample tables, connects a view model to it and lets a test operate the
 * structure view as a user would. SetUp stops at a connected model with the database selected; a
 * test then calls select for a table and showView for the window, and the cell helpers need that
 * window because they ask the grid for its geometry. Clicks go through the view, while
 * serverColumns asks the database directly, so a test can compare what is shown with what is
 * stored.
 */
#pragma once

#include "viewmodel/ViewModelFixture.h"

#include "support/TempDatabase.h"

#include "views/structure/ColumnEditorSheet.h"
#include "views/structure/StructureColumnDelegate.h"
#include "views/structure/StructureColumnGrid.h"
#include "views/structure/StructureColumnModel.h"
#include "views/structure/TableStructureView.h"

#include "service/SQLQuoting.h"

#include <QTest>

#include <atomic>
#include <memory>

// A structure view over a connected view model, its tab in the Structure mode.
class StructureViewFixture : public ViewModelFixture {
protected:
    using Page = TableStructureView::Page;

    // items: a key of each kind and a two-line comment; other: a column named
    // with a backtick; letters and its twin: three columns to reorder; a view.
    static constexpr const char *tables =
        "CREATE TABLE items (id INT AUTO_INCREMENT PRIMARY KEY, code VARCHAR(20) NOT NULL UNIQUE, note TEXT NULL,"
        " owner INT NULL, KEY (owner)) COMMENT 'line one\nline two';"
        "INSERT INTO items (code) VALUES ('a'), ('b');"
        "CREATE TABLE other (id INT PRIMARY KEY, `a``b` INT NULL);"
        "CREATE TABLE letters (a VARCHAR(10) NOT NULL DEFAULT 'x' COMMENT 'first', b INT NULL, c DATE NULL);"
        "CREATE TABLE twin (a INT NULL, b INT NULL, c INT NULL);"
        "CREATE VIEW item_codes AS SELECT id, code FROM items";

    void SetUp() override
    {
        // Fixes how numbers and dates are formatted, whatever the machine's own locale; TearDown
        // sets the C locale again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_database.exec(QString::fromUtf8(StructureViewFixture::tables));
        m_vm = newViewModel();
        run(m_vm->connect(serverConnection(m_database.name())));
        ASSERT_TRUE(m_vm->isConnected());
        run(m_vm->selectDatabase(m_database.name()));
        m_vm->storeActiveTab(ContentTab::structure);
        // Installed after the connection and the database choice, so the count covers what the
        // test itself causes. The lambda holds its own share of the counter, which therefore stays
        // alive as long as the observer does.
        m_vm->db().setStatementObserver([describes = m_describes](const QString &sql) {
            if (sql.startsWith(QStringLiteral("DESCRIBE")))
                ++*describes;
        });
    }
    void TearDown() override
    {
        // The view is built on a reference to the view model, so it has to go first.
        m_view.reset();
        m_vm.reset();
        QLocale::setDefault(QLocale::c());
    }

    SidebarItem item(const QString &name, SidebarItem::Kind kind = SidebarItem::Kind::table) const
    {
        return SidebarItem{m_database.name(), name, kind};
    }
    void select(const SidebarItem &selected)
    {
        run(m_vm->selectSidebarItem(selected));
        ASSERT_EQ(m_vm->errorMessage(), std::nullopt);
    }
    void showView(int width = 1400, int height = 800)
    {
        m_view = std::make_unique<TableStructureView>(*m_vm);
        m_view->resize(width, height);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }
    StructureColumnModel &model() const { return *m_view->grid()->columnModel(); }
    // Gives -1 when no column has that name, for instance after a drop; check it before passing it
    // to the cell helpers.
    int rowOf(const QString &field) const
    {
        for (int row = 0; row < model().rowCount(); ++row) {
            if (model().column(row).field == field)
                return row;
        }
        return -1;
    }
    QRect cellRect(int row, int column) const
    {
        return m_view->grid()->visualRect(model().index(row, column));
    }
    // The point is in viewport coordinates, like the result of cellRect. A null point, which is
    // also what QPoint(0, 0) is, means the centre of the cell.
    void clickCell(int row, int column, QPoint at = {})
    {
        const QRect rect = cellRect(row, column);
        QTest::mouseClick(m_view->grid()->viewport(), Qt::LeftButton, {}, at.isNull() ? rect.center() : at);
    }
    // Clicks the middle of the edit square that the delegate computes inside the actions cell, so
    // the click follows the delegate's layout. The result is whatever editor the view then
    // reports.
    ColumnEditorSheet *openEditor(int row)
    {
        clickCell(row, StructureColumnModel::actions, StructureColumnDelegate::editSquare(cellRect(row, StructureColumnModel::actions)).center());
        return m_view->columnEditor();
    }
    // Column names in the server's order: the first field of each SHOW COLUMNS row. The name is
    // quoted, so one with a backtick works too.
    QStringList serverColumns(const QString &table)
    {
        QStringList names;
        for (const QStringList &row : m_database.rows(QStringLiteral("SHOW COLUMNS FROM ") + quoteIdentifier(table)))
            names.append(row.value(0));
        return names;
    }

    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<TableStructureView> m_view;
    std::shared_ptr<std::atomic<int>> m_describes = std::make_shared<std::atomic<int>>(0);
};
