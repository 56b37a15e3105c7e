#pragma once

#include "views/common/SheetFrame.h"

#include <QSet>
#include <QStringList>

#include <functional>

class ColumnChecklist;
class QLineEdit;

// Collects the name and the columns of a new unique constraint; opens empty
// each time. Create passes the trimmed name and the ticked columns in table
// order and closes once they were taken; a refusal shows in the sheet, which
// keeps what was entered. Cancel passes nothing.
class AddUniqueConstraintSheet : public SheetFrame {
    Q_OBJECT

public:
    // Answers why the constraint was not made, none when it was.
    using CreateCallback = std::function<QCoro::Task<SaveRefusal>(QString name, QStringList columns)>;

    AddUniqueConstraintSheet(QStringList columns, CreateCallback onCreate, QWidget *parent = nullptr);

    // The table's columns again (a reload); ticks of the names that remain stay.
    void setColumns(const QStringList &columns);

    QString name() const;
    QSet<QString> selectedColumns() const;
    bool canCreate() const;
    void create();

    QLineEdit *nameField() const { return m_name; }
    ColumnChecklist *checklist() const { return m_columns; }

private:
    void updateCreate();

    CreateCallback m_onCreate;
    QLineEdit *m_name;
    ColumnChecklist *m_columns;
    QPushButton *m_create;
};
