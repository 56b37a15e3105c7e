/*
 * Turns row and column numbers into mouse and context menu events on a grid, so that tests pass
 * through the same event handling as a user. Cell events go to the table's viewport and row
 * selection to the row number header's. The grid has to be set, shown and laid out first, because
 * positions are read from its current geometry.
 */
#pragma once

#include "grid/ContextMenuTableView.h"
#include "grid/GridTableModel.h"
#include "grid/NativeDataGrid.h"
#include "grid/RowNumberHeader.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

// Drives a shown grid with the mouse and its context menu, as a user does.
struct GridDriver {
    // Not owned; the methods use it without a null check.
    NativeDataGrid *grid = nullptr;

    QWidget *viewport() const { return grid->tableView()->viewport(); }
    // The centre in viewport coordinates, which is what the events sent there expect. A cell
    // scrolled out of view gives a point outside the viewport.
    QPoint cell(int row, int column) const
    {
        return grid->tableView()->visualRect(grid->model()->index(row, column)).center();
    }
    void click(int row, int column, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, cell(row, column));
    }
    // Sends a plain click first, so the cell has already handled one when the double click
    // arrives.
    void doubleClick(int row, int column) const
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, cell(row, column));
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cell(row, column));
    }
    // Selects the row by its number, as a click there does.
    void selectRow(int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        RowNumberHeader *header = grid->rowNumberHeader();
        // Half the header's width across and the middle of the row's section down: a section at 40
        // that is 20 high gives y = 50.
        const QPoint at(header->width() / 2, header->sectionViewportPosition(row) + header->sectionSize(row) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
    }
    // The event is handled before sendEvent returns, so the menu must be open by then without
    // blocking. Gives null if no popup is open or the popup is not a QMenu.
    QMenu *rightClick(int row, int column) const
    {
        const QPoint at = cell(row, column);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &event);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    // Runs the context menu's entry on the cell.
    void runMenu(int row, int column, const QString &title) const
    {
        QMenu *menu = rightClick(row, column);
        ASSERT_NE(menu, nullptr);
        QAction *found = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                found = action;
        }
        ASSERT_NE(found, nullptr) << title.toStdString();
        found->trigger();
        // trigger() does not close the menu, and an open one would remain the active popup for the
        // next rightClick.
        menu->close();
    }
};
