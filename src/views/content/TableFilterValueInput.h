#pragma once

#include "views/content/DateValueInput.h"

#include <QUuid>
#include <QWidget>

class QDateTimeEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class TableFilterSheetState;

// The value input of one filter rule, chosen by the base name of its column's
// type: a date, date-and-time or time input with "Now", or a one-line text
// field for every other type (also for a column the table no longer has).
//
// Only the user writes: filling the input from the rule leaves the value as
// it is. A date value a picker cannot show whole, the empty one included,
// stands in a text field, so an exact value (a fraction of a second) can be
// typed and matched.
class TableFilterValueInput : public QWidget {
    Q_OBJECT

public:
    TableFilterValueInput(TableFilterSheetState &state, const QUuid &ruleID, QWidget *parent = nullptr);

    // Follows the rule's column type and value.
    void refresh();

    DateKind kind() const { return m_kind; }
    QLineEdit *field() const { return m_field; }
    DateValueInput *dateInput() const { return m_dateInput; }
    QDateTimeEdit *picker() const { return m_dateInput ? m_dateInput->picker() : nullptr; }
    QPushButton *nowButton() const { return m_now; }

private:
    void rebuild(DateKind kind);
    void showValue(const QString &value, const QString &type);

    TableFilterSheetState &m_state;
    QUuid m_ruleID;
    QHBoxLayout *m_layout;
    DateKind m_kind = DateKind::none;
    bool m_built = false;
    QLineEdit *m_field = nullptr;
    DateValueInput *m_dateInput = nullptr;
    QPushButton *m_now = nullptr;
};
