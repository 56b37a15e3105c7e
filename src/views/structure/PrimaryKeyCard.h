#pragma once

#include "views/structure/TableOptionsCard.h"

#include <QSet>

class ColumnChecklist;

// The "Primary Key" card of the table options: a hint over a checkbox per
// column, two to a row, in table order.
class PrimaryKeyCard : public TableOptionsCard {
    Q_OBJECT

public:
    explicit PrimaryKeyCard(QWidget *parent = nullptr);

    ColumnChecklist *checklist() const { return m_checklist; }

private:
    ColumnChecklist *m_checklist;
};
