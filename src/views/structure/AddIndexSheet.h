#pragma once

#include "views/common/SheetFrame.h"
#include "views/structure/IndexManagerSheet.h"

#include <QList>
#include <QStringList>

class CheckBox;
class QLabel;
class QLineEdit;
class SegmentedControl;

// Asks for a new index's name, kind and columns and hands them to onCreate
// once; it closes when the index was made, and a refusal shows in the sheet,
// which keeps what was entered. Every opening starts empty, with
// the kind Index. The columns go in the order they were ticked, which is
// the index's meaning (a lookup by its first column), and the sheet shows
// that order as it grows.
class AddIndexSheet : public SheetFrame {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{420, 420};

    AddIndexSheet(QStringList columns, IndexManagerSheet::CreateIndex onCreate, QWidget *parent = nullptr);

    QString name() const;
    IndexManagerSheet::IndexKind kind() const { return m_kind; }
    // The ticked columns in the order they were ticked.
    const QStringList &selectedColumns() const { return m_selected; }

    // A name that is not blank once trimmed, and at least one column.
    static bool canCreate(const QString &name, const QStringList &selectedColumns);
    bool canCreate() const;
    // "Index order: qty, code", or how to choose one while none is ticked.
    static QString orderText(const QStringList &selectedColumns);
    // "Create": the trimmed name, the kind and the columns in their ticking
    // order to onCreate; the sheet closes when it answers no refusal.
    void create();

    QLineEdit *nameField() const { return m_name; }
    SegmentedControl *typeControl() const { return m_type; }
    const QList<CheckBox *> &columnBoxes() const { return m_columnBoxes; }
    QPushButton *createButton() const { return primaryButton(); }
    QLabel *orderLabel() const { return m_order; }

private:
    void setTicked(const QString &column, bool on);
    void updateCreateButton();

    IndexManagerSheet::CreateIndex m_onCreate;
    IndexManagerSheet::IndexKind m_kind = IndexManagerSheet::IndexKind::normal;
    QStringList m_selected;
    QLineEdit *m_name;
    SegmentedControl *m_type;
    QLabel *m_order;
    QList<CheckBox *> m_columnBoxes;
};
