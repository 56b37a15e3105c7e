/*
 * Builds a filter sheet from plain test inputs, operates it with real mouse and key events, and
 * records what it reports. A test calls open() with columns, rules, a join mode and saved filters,
 * then uses the SheetDriving helpers on the widgets, and finally looks at the sheet's state or at
 * the recorded callback calls. No database is involved. The records belong to the fixture and not
 * to the sheet, so they add up when one test opens several sheets.
 */
#pragma once

#include "support/ButtonClick.h"
#include "support/FilterRule.h"
#include "support/QtPrinters.h"

#include "views/common/MenuLabelButton.h"
#include "views/common/SegmentedControl.h"
#include "views/common/TrashButton.h"
#include "views/content/SavedTableFilterRow.h"
#include "views/content/SavedTableFiltersCard.h"
#include "views/content/TableFilterRuleCard.h"
#include "views/content/TableFilterSheet.h"
#include "views/content/TableFilterSheetState.h"
#include "views/content/TableFilterValueInput.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Just the name and type vary between test columns; each one is nullable.
inline ColumnInfo columnInfo(const QString &field, const QString &type)
{
    ColumnInfo info;
    info.field = field;
    info.type = type;
    info.null = QStringLiteral("YES");
    return info;
}

// The filter belongs to shop.orders, the table that open() gives the sheet.
inline SavedTableFilter savedFilter(const QString &name, QList<TableFilterRule> rules,
                                    TableFilterJoinMode joinMode = TableFilterJoinMode::and_)
{
    SavedTableFilter filter;
    filter.name = name;
    filter.database = QStringLiteral("shop");
    filter.table = QStringLiteral("orders");
    filter.joinMode = joinMode;
    filter.rules = std::move(rules);
    // Counted back from the current time, so the filter is three days old whenever the test runs.
    filter.createdAt = QDateTime::currentDateTimeUtc().addDays(-3);
    filter.updatedAt = filter.createdAt;
    return filter;
}

// Driving the sheet's widgets the way a user does.
namespace SheetDriving {

inline void click(QAbstractButton *button)
{
    clickShownButton(button);
}

// Opens the menu with a click and reads its items as shown (mnemonic
// markers resolved), then closes it with Escape.
inline QStringList menuItems(MenuLabelButton *button)
{
    // The click does not return until the menu is closed, so the reading is queued beforehand and
    // runs while the menu is open. That is also why the callback may hold a reference to this
    // local list.
    QStringList items;
    QTimer::singleShot(0, button, [button, &items] {
        QMenu *menu = button->menu();
        for (QAction *action : menu->actions())
            items.append(action->iconText());
        // Without the Escape the menu would stay open and the click below would not return.
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return items;
}

// Opens the menu with a click and clicks the item shown as itemText.
inline void choose(MenuLabelButton *button, const QString &itemText)
{
    // Works like menuItems: the callback is queued first and runs inside the open menu, and it
    // reports back through this flag.
    bool chosen = false;
    QTimer::singleShot(0, button, [button, itemText, &chosen] {
        QMenu *menu = button->menu();
        for (QAction *action : menu->actions()) {
            if (action->iconText() == itemText) {
                // Making the item current first scrolls a long menu to it, so the geometry read on
                // the next line lies in view.
                menu->setActiveAction(action);
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                chosen = true;
                // The click on the item has closed the menu, so no Escape is needed on this path.
                return;
            }
        }
        // With no such item the menu is closed all the same, so the test fails at the assertion
        // below instead of hanging.
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // A failed assertion leaves only this helper. The calling test runs on, with the failure
    // recorded.
    ASSERT_TRUE(chosen) << "no menu item " << itemText.toStdString();
}

// Replaces a field's text by typing, as a user would.
inline void type(QLineEdit *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // Key presses, unlike setText, make the field emit textEdited, so the sheet sees the change as
    // a user's edit. Selecting all first lets one Backspace empty the field.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace SheetDriving

// A filter sheet built from test inputs, shown, whose callbacks record every
// call; driven with real clicks, keys and menu choices.
class TableFilterSheetFixture : public ::testing::Test {
protected:
    // What one call of onApply delivered.
    struct Applied {
        QList<TableFilterRule> rules;
        TableFilterJoinMode joinMode;
    };
    // What one call of onSaveFilter or onUpdateSavedFilter delivered; both go to the same list and
    // differ by the id.
    struct Saved {
        std::optional<QUuid> id;  // set for updates
        QString name;
        QList<TableFilterRule> rules;
        TableFilterJoinMode joinMode;
    };

    // The sheet's callbacks write to the members below. As m_sheet is declared before them, it
    // would otherwise be destroyed after them.
    void TearDown() override { m_sheet.reset(); }

    // The columns of the usual test table.
    static QList<ColumnInfo> orderColumns()
    {
        // Covers a whole number, short and long text, a decimal and the three date and time types,
        // since operators and value inputs depend on the type.
        return {columnInfo(QStringLiteral("id"), QStringLiteral("int(11)")),
                columnInfo(QStringLiteral("name"), QStringLiteral("varchar(40)")),
                columnInfo(QStringLiteral("note"), QStringLiteral("text")),
                columnInfo(QStringLiteral("total"), QStringLiteral("decimal(10,2)")),
                columnInfo(QStringLiteral("placed"), QStringLiteral("datetime")),
                columnInfo(QStringLiteral("day"), QStringLiteral("date")),
                columnInfo(QStringLiteral("at"), QStringLiteral("time"))};
    }

    // Can be called again in the same test. The recorded calls are not reset, so a second
    // dismissed sheet brings m_dismissals to 2.
    void open(QList<ColumnInfo> columns, QList<TableFilterRule> rules = {},
              TableFilterJoinMode joinMode = TableFilterJoinMode::and_, QList<SavedTableFilter> saved = {})
    {
        TableFilterSheet::Setup setup;
        setup.table = SidebarItem{QStringLiteral("shop"), QStringLiteral("orders")};
        setup.columns = std::move(columns);
        setup.initialFilters = std::move(rules);
        setup.initialJoinMode = joinMode;
        setup.savedFilters = std::move(saved);
        setup.onSaveFilter = [this](const QString &name, const QList<TableFilterRule> &rules, TableFilterJoinMode mode) {
            m_saved.append(Saved{std::nullopt, name, rules, mode});
        };
        setup.onUpdateSavedFilter = [this](const QUuid &id, const QString &name, const QList<TableFilterRule> &rules,
                                           TableFilterJoinMode mode) { m_saved.append(Saved{id, name, rules, mode}); };
        setup.onDeleteSavedFilter = [this](const QUuid &id) { m_deleted.append(id); };
        setup.onApply = [this](const QList<TableFilterRule> &rules, TableFilterJoinMode mode) {
            m_applied.append(Applied{rules, mode});
        };
        setup.dismiss = [this] { ++m_dismissals; };
        m_sheet = std::make_unique<TableFilterSheet>(std::move(setup));
        m_sheet->show();
        m_sheet->activateWindow();
        // Typed keys need the focus, which a window that is not active yet does not have.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.get()));
    }

    // The reference goes into the current sheet and ends with it, so it must not be kept over
    // m_sheet.reset() or another open().
    TableFilterSheetState &state() const { return m_sheet->state(); }
    QList<TableFilterRuleCard *> cards() const { return m_sheet->ruleCards(); }
    // An index out of range gives a null pointer rather than an assertion in the list.
    TableFilterRuleCard *card(int index = 0) const { return cards().value(index); }
    SavedTableFiltersCard *savedCard() const { return m_sheet->savedFiltersCard(); }

    static QStringList columnsOf(const QList<TableFilterRule> &rules)
    {
        QStringList columns;
        for (const TableFilterRule &rule : rules)
            columns.append(rule.column);
        return columns;
    }

    std::unique_ptr<TableFilterSheet> m_sheet;
    QList<Applied> m_applied;
    QList<Saved> m_saved;
    QList<QUuid> m_deleted;
    int m_dismissals = 0;
};
