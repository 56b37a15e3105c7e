/*
 * Helpers that open the query history sheet over a real view model and read it back as a user
 * would see it. A test stores entries first, may then create m_vm and m_second over the same
 * stored history, and calls openSheet last, which creates m_vm itself when none exists. The row
 * helpers work through the sheet's list widget, so their indexes count the rows listed at that
 * moment, not the stored entries. They need an open sheet.
 */
#pragma once

#include "support/ButtonClick.h"
#include "viewmodel/ViewModelFixture.h"

#include "support/QtPrinters.h"

#include "views/common/AlertDialog.h"
#include "views/common/CapsuleBadge.h"
#include "views/common/WrappedTextLabel.h"
#include "views/query/QueryHistoryRow.h"
#include "views/query/QueryHistoryView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// The history sheet, opened directly over a real view model whose stores
// live on temporary preferences.
class QueryHistoryViewFixture : public ViewModelFixture {
protected:
    void TearDown() override
    {
        // The sheet was built on a reference to *m_vm, so it goes before the view model.
        m_sheet.reset();
        m_second.reset();
        m_vm.reset();
    }

    // An entry run `minutesAgo` minutes ago.
    static QueryHistoryEntry entry(const QString &sql, std::optional<QString> database = std::nullopt,
                                   int minutesAgo = 1)
    {
        return QueryHistoryEntry{QUuid::createUuid(), sql, std::move(database),
                                 QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo)};
    }

    // Stores the entries (newest first) as the history of every tab.
    void storeHistory(const QList<QueryHistoryEntry> &entries)
    {
        m_history.modify([&entries](QList<QueryHistoryEntry> &stored) { stored = entries; });
    }

    void openSheet()
    {
        // A view model made by the test is kept, and so is the one from an earlier call, so
        // reopening shows a new sheet over the same state.
        if (!m_vm)
            m_vm = newViewModel();
        m_sheet = std::make_unique<QueryHistoryView>(*m_vm);
        m_sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));
    }

    QueryHistoryRow *row(int index) const
    {
        // Null when the item's widget is no QueryHistoryRow.
        return qobject_cast<QueryHistoryRow *>(m_sheet->list()->itemWidget(m_sheet->list()->item(index)));
    }

    QStringList rowSummaries() const
    {
        QStringList texts;
        for (int i = 0; i < m_sheet->list()->count(); ++i)
            texts.append(row(i)->summary()->text());
        return texts;
    }

    // The list's highlighted row, or -1.
    int highlightedRow() const
    {
        const QList<QListWidgetItem *> selected = m_sheet->list()->selectedItems();
        return selected.isEmpty() ? -1 : m_sheet->list()->row(selected.first());
    }

    void clickRow(int index)
    {
        QListWidget *list = m_sheet->list();
        const QRect rect = list->visualItemRect(list->item(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    // Triggers the item of the row menu for entry.
    void chooseFromRowMenu(const QueryHistoryEntry &entry, const QString &title)
    {
        // The menu is asked for without a parent, so this pointer is its owner and deletes it on
        // either way out.
        std::unique_ptr<QMenu> menu(m_sheet->rowMenu(entry, nullptr));
        for (QAction *action : menu->actions()) {
            if (action->text() == title) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << title.toStdString();
    }

    void click(QPushButton *button) { clickShownButton(button); }

    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<AppViewModel> m_second;
    std::unique_ptr<QueryHistoryView> m_sheet;
};
