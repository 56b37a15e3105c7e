#pragma once

#include "model/DateValueText.h"

#include <QUuid>
#include <QWidget>

class QDateTimeEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class TableFilterSheetState;

// The value input of one filter rule, chosen by the base name of its column's
// type: a date, date-and-time or time picker with "Now", or a one-line text
// field for every other type (also for a column the table no longer has).
//
// Only the user writes: filling the input from the rule, including showing the
// current moment for a value the picker cannot read, leaves the value as it is.
class TableFilterValueInput : public QWidget {
    Q_OBJECT

public:
    TableFilterValueInput(TableFilterSheetState &state, const QUuid &ruleID, QWidget *parent = nullptr);

    // Follows the rule's column type and value.
    void refresh();

    DateKind kind() const { return m_kind; }
    QLineEdit *field() const { return m_field; }
    QDateTimeEdit *picker() const { return m_picker; }
    QPushButton *nowButton() const { return m_now; }

private:
    void rebuild(DateKind kind);
    void showValue(const QString &value, const QString &type);
    void writePick();

    TableFilterSheetState &m_state;
    QUuid m_ruleID;
    QHBoxLayout *m_layout;
    DateKind m_kind = DateKind::none;
    bool m_built = false;
    QLineEdit *m_field = nullptr;
    QDateTimeEdit *m_picker = nullptr;
    QPushButton *m_now = nullptr;
};
