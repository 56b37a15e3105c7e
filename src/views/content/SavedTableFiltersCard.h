#pragma once

#include "views/common/SheetCard.h"

#include <QList>
#include <QUuid>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SavedTableFilterRow;
class TableFilterSheetState;

// The first card of the filter sheet: the table's saved filters, each with
// Load and delete, and the row that saves the sheet's rules under a name, as a
// new filter or over the one last loaded. It keeps no state of its own.
class SavedTableFiltersCard : public SheetCard {
    Q_OBJECT

public:
    explicit SavedTableFiltersCard(TableFilterSheetState &state, QWidget *parent = nullptr);

    QLabel *emptyNote() const { return m_emptyNote; }
    const QList<SavedTableFilterRow *> &rows() const { return m_rows; }
    SavedTableFilterRow *row(const QUuid &id) const;
    QLineEdit *nameField() const { return m_nameField; }
    QPushButton *saveNewButton() const { return m_saveNew; }
    QPushButton *updateButton() const { return m_update; }
    QLabel *hint() const { return m_hint; }

private:
    void rebuildRows();
    void refreshSelection();
    void refreshButtons();

    TableFilterSheetState &m_state;
    QLabel *m_emptyNote;
    QWidget *m_rowList;
    QVBoxLayout *m_rowLayout;
    QList<SavedTableFilterRow *> m_rows;
    QLineEdit *m_nameField;
    QPushButton *m_saveNew;
    QPushButton *m_update;
    QLabel *m_hint;
};
