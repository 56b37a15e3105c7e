/*
 * Edits one filter rule without holding a copy of it. The card keeps the rule's id and looks the
 * rule up in the shared sheet state whenever it redraws or fills a menu. Menu choices and the
 * delete button change the state, not the card's own widgets; refresh() then brings the card in
 * line with the state. The state is held by reference and has to outlive the card.
 */
#include "views/content/TableFilterRuleCard.h"

#include "views/common/MenuLabelButton.h"
#include "views/common/TrashButton.h"
#include "views/common/SheetLabels.h"
#include "views/content/TableFilterSheetState.h"
#include "views/content/TableFilterValueInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

TableFilterRuleCard::TableFilterRuleCard(TableFilterSheetState &state, const QUuid &ruleID, QWidget *parent)
    : SheetCard(parent)
    , m_state(state)
    , m_ruleID(ruleID)
    , m_columnMenu(new MenuLabelButton(this))
    , m_operatorMenu(new MenuLabelButton(this))
    , m_delete(new TrashButton(this))
    , m_valueSection(new QWidget(this))
    , m_valueInput(new TableFilterValueInput(state, ruleID, m_valueSection))
    , m_typeLine(SheetLabels::caption(QString(), this))
{
    setObjectName(QStringLiteral("ruleCard"));
    m_columnMenu->setObjectName(QStringLiteral("columnMenu"));
    m_operatorMenu->setObjectName(QStringLiteral("operatorMenu"));
    m_delete->setObjectName(QStringLiteral("deleteRuleButton"));
    m_delete->setToolTip(QStringLiteral("Remove Rule"));
    m_valueSection->setObjectName(QStringLiteral("valueSection"));
    m_typeLine->setObjectName(QStringLiteral("typeLine"));

    auto *labels = new QHBoxLayout;
    labels->setSpacing(10);
    labels->addWidget(SheetLabels::caption(QStringLiteral("Column"), this), 1);
    labels->addWidget(SheetLabels::caption(QStringLiteral("Operator"), this), 1);
    // The captions have no counterpart to the delete button below, so blank space at the end keeps
    // them from stretching across its column.
    labels->addSpacing(28);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(10);
    controls->addWidget(m_columnMenu, 1);
    controls->addWidget(m_operatorMenu, 1);
    controls->addWidget(m_delete);

    auto *value = new QVBoxLayout(m_valueSection);
    value->setContentsMargins(0, 0, 0, 0);
    value->setSpacing(5);
    value->addWidget(SheetLabels::caption(QStringLiteral("Value"), m_valueSection));
    value->addWidget(m_valueInput);

    content()->setSpacing(10);
    content()->addLayout(labels);
    content()->addLayout(controls);
    content()->addWidget(m_valueSection);
    content()->addWidget(m_typeLine);

    // The menus are filled by callbacks, so their entries come from the state as it is when a
    // callback runs, not as it was when the card was built.
    m_columnMenu->setMenuFiller([this](QMenu &menu) { fillColumnMenu(menu); });
    m_operatorMenu->setMenuFiller([this](QMenu &menu) { fillOperatorMenu(menu); });
    QObject::connect(m_delete, &QToolButton::clicked, this, [this] { m_state.removeRule(m_ruleID); });
    refresh();
}

// Does nothing if the rule is no longer in the state, which leaves the last texts in place. The
// value section is hidden, not destroyed, for operators that take no value, so it can return when
// the operator changes.
void TableFilterRuleCard::refresh()
{
    const TableFilterRule *rule = m_state.rule(m_ruleID);
    if (!rule)
        return;
    m_columnMenu->setLabelText(rule->column);
    m_operatorMenu->setLabelText(title(rule->operator_));
    m_valueSection->setVisible(takesValue(rule->operator_));
    m_valueInput->refresh();
    const ColumnInfo *column = m_state.column(rule->column);
    // A rule may name a column the state does not know; the line is then hidden and emptied. A
    // known column of type "varchar" reads "Type: VARCHAR".
    m_typeLine->setVisible(column != nullptr);
    m_typeLine->setText(column ? QStringLiteral("Type: ") + column->type.toUpper() : QString());
}

void TableFilterRuleCard::fillColumnMenu(QMenu &menu)
{
    for (const ColumnInfo &column : m_state.availableColumns()) {
        // The name is copied because the loop's reference is gone by the time an action is
        // triggered. The handler passes this name on, so it does not depend on the text the menu
        // shows.
        const QString field = column.field;
        QAction *action = menu.addAction(MenuLabelButton::menuText(field));
        QObject::connect(action, &QAction::triggered, this, [this, field] { m_state.selectColumn(field, m_ruleID); });
    }
}

void TableFilterRuleCard::fillOperatorMenu(QMenu &menu)
{
    const TableFilterRule *rule = m_state.rule(m_ruleID);
    if (!rule)
        return;
    for (const TableFilterOperator op : m_state.operatorsFor(*rule)) {
        QAction *action = menu.addAction(title(op));
        // Captures the operator and uses the rule's id, not the rule pointer, which may no longer
        // be valid when the user chooses.
        QObject::connect(action, &QAction::triggered, this, [this, op] { m_state.setOperator(m_ruleID, op); });
    }
}
