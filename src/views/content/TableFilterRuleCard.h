#pragma once

#include "views/common/SheetCard.h"

#include <QUuid>

class MenuLabelButton;
class QLabel;
class TableFilterSheetState;
class TableFilterValueInput;
class TrashButton;

// The card of one filter rule: the column and operator menus, the delete
// button, the value input (not for the NULL tests) and the column's type.
class TableFilterRuleCard : public SheetCard {
    Q_OBJECT

public:
    TableFilterRuleCard(TableFilterSheetState &state, const QUuid &ruleID, QWidget *parent = nullptr);

    const QUuid &ruleID() const { return m_ruleID; }
    MenuLabelButton *columnMenu() const { return m_columnMenu; }
    MenuLabelButton *operatorMenu() const { return m_operatorMenu; }
    TrashButton *deleteButton() const { return m_delete; }
    QWidget *valueSection() const { return m_valueSection; }
    TableFilterValueInput *valueInput() const { return m_valueInput; }
    QLabel *typeLine() const { return m_typeLine; }

    // Follows the rule's fields.
    void refresh();

private:
    void fillColumnMenu(class QMenu &menu);
    void fillOperatorMenu(class QMenu &menu);

    TableFilterSheetState &m_state;
    QUuid m_ruleID;
    MenuLabelButton *m_columnMenu;
    MenuLabelButton *m_operatorMenu;
    TrashButton *m_delete;
    QWidget *m_valueSection;
    TableFilterValueInput *m_valueInput;
    QLabel *m_typeLine;
};
