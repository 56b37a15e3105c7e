/*
 * Holds the view models and the two sheets for the saved-query widget tests, along with the clicks
 * and lookups those tests share. The main view model is built on first use and both sheets are
 * opened over it, while storeLibrary writes to the store that the view models follow. Tests can
 * therefore change the library before or after a sheet is open. The list and row menu helpers read
 * m_browser without a check, so openBrowser has to be called before them.
 */
#pragma once

#include "support/ButtonClick.h"
#include "viewmodel/ViewModelFixture.h"

#include "support/QtPrinters.h"

#include "views/common/AlertDialog.h"
#include "views/common/CheckBox.h"
#include "views/common/ElidedLabel.h"
#include "views/common/CapsuleBadge.h"
#include "views/query/SaveQuerySheet.h"
#include "views/query/SavedQueriesSheet.h"
#include "views/query/SavedQueryDetailPane.h"
#include "views/query/SavedQueryRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

// The saved-query sheets, opened directly over a real view model whose
// stores live on temporary preferences.
class SavedQueriesFixture : public ViewModelFixture {
protected:
    // The order matters: both sheets were built over the main view model, so they have to be gone
    // before it is.
    void TearDown() override
    {
        m_browser.reset();
        m_saveSheet.reset();
        m_second.reset();
        m_vm.reset();
    }

    // Only builds a query and stores nothing. Each call makes a new id, so two calls with the same
    // arguments give different queries. Both timestamps are equal, by default one day back from
    // now.
    static SavedQuery saved(const QString &name, const QString &group, std::optional<QString> database = std::nullopt,
                            const QString &sql = u"SELECT 1"_qs, int daysAgo = 1)
    {
        const QDateTime at = QDateTime::currentDateTimeUtc().addDays(-daysAgo);
        return SavedQuery{QUuid::createUuid(), name, sql, group, std::move(database), at, at};
    }

    // Stores the library as every tab sees it, in the stored order.
    void storeLibrary(QList<SavedQuery> queries)
    {
        // Queries that compare equal keep the order they were given in. The sorted list then
        // replaces the whole library instead of being added to it.
        std::stable_sort(queries.begin(), queries.end(), &SavedQuery::listOrder);
        m_queries.modify([&queries](QList<SavedQuery> &stored) { stored = queries; });
    }

    // Built on the first call, so a test can prepare the preferences before the view model reads
    // them.
    AppViewModel &vm()
    {
        if (!m_vm)
            m_vm = newViewModel();
        return *m_vm;
    }

    void openSaveSheet(const QString &sql, std::optional<SavedQuery> existing = std::nullopt)
    {
        // Any earlier save sheet is destroyed by this assignment, which lets a loop open one sheet
        // per case.
        m_saveSheet = std::make_unique<SaveQuerySheet>(vm(), sql, std::move(existing));
        m_saveSheet->show();
        // Waits until the window is really on screen, since later steps send keys and check
        // visibility. On failure the assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_saveSheet.get()));
    }

    // The text passed here stands for what the editor holds.
    void openBrowser(const QString &currentSQL)
    {
        m_browser = std::make_unique<SavedQueriesSheet>(vm(), currentSQL);
        m_browser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_browser.get()));
    }

    // Each list line: a section title, or "  name" for a query row.
    QStringList listLines() const
    {
        QStringList lines;
        QTreeWidget *list = m_browser->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            // Query rows carry a widget in column 0 and section headers do not, so a failed cast
            // means a header, whose title is the item's own text.
            if (auto *row = qobject_cast<SavedQueryRow *>(list->itemWidget(item, 0)))
                lines.append(u"  "_qs + row->name()->text());
            else
                lines.append(item->text(0));
        }
        return lines;
    }

    // Gives -1 when the query has no line, for example while a filter hides it.
    int listLineOf(const QUuid &id) const
    {
        QTreeWidget *list = m_browser->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toUuid() == id)
                return i;
        return -1;
    }

    // The index has to be that of an existing line. The item's rectangle is in viewport
    // coordinates, so the click goes to the viewport and not to the tree itself.
    void clickListLine(int index)
    {
        QTreeWidget *list = m_browser->list();
        const QRect rect = list->visualItemRect(list->topLevelItem(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    // The row menu's items as shown, with whether each is enabled.
    QStringList rowMenuItems(const SavedQuery &query)
    {
        // The menu is made without a parent, so this pointer is what deletes it. It is inspected
        // without being shown.
        std::unique_ptr<QMenu> menu(m_browser->rowMenu(query, nullptr));
        QStringList items;
        for (QAction *action : menu->actions())
            items.append(action->isSeparator() ? u"-"_qs : action->text() + (action->isEnabled() ? u""_qs : u" (off)"_qs));
        return items;
    }

    // The title must match the whole item text. A missing item fails the test, so a renamed entry
    // cannot turn a choice into a silent no-op.
    void chooseFromRowMenu(const SavedQuery &query, const QString &title)
    {
        std::unique_ptr<QMenu> menu(m_browser->rowMenu(query, nullptr));
        for (QAction *action : menu->actions()) {
            if (action->text() == title) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << title.toStdString();
    }

    static void click(QAbstractButton *button) { clickShownButton(button); }

    // A null alert or an unknown button text is reported as a failure instead of crashing or
    // passing quietly.
    static void clickAlertButton(AlertDialog *alert, const QString &text)
    {
        ASSERT_NE(alert, nullptr);
        for (QPushButton *button : alert->findChildren<QPushButton *>())
            if (button->text() == text)
                return click(button);
        ADD_FAILURE() << "no alert button " << text.toStdString();
    }

    std::unique_ptr<AppViewModel> m_vm;
    // Stands for another tab and stays empty unless a test creates it.
    std::unique_ptr<AppViewModel> m_second;
    std::unique_ptr<SaveQuerySheet> m_saveSheet;
    std::unique_ptr<SavedQueriesSheet> m_browser;
};
