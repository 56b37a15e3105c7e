#pragma once

#include "views/common/SheetFrame.h"
#include "views/structure/IndexManagerSheet.h"

#include <QList>
#include <QSet>
#include <QStringList>

class CheckBox;
class QLineEdit;
class SegmentedControl;

// Asks for a new index's name, kind and columns, hands them to onCreate
// once and closes; it waits for nothing. Every opening starts empty, with
// the kind Index.
class AddIndexSheet : public SheetFrame {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{420, 420};

    AddIndexSheet(QStringList columns, IndexManagerSheet::CreateIndex onCreate, QWidget *parent = nullptr);

    QString name() const;
    IndexManagerSheet::IndexKind kind() const { return m_kind; }
    const QSet<QString> &selectedColumns() const { return m_selected; }

    // A name that is not blank once trimmed, and at least one column.
    static bool canCreate(const QString &name, const QSet<QString> &selectedColumns);
    bool canCreate() const;
    // The ticked columns in code-point order (upper case before lower).
    static QStringList orderedColumns(const QSet<QString> &selectedColumns);
    // "Create": the trimmed name, the kind and the ordered columns to
    // onCreate, then the sheet closes.
    void create();

    QLineEdit *nameField() const { return m_name; }
    SegmentedControl *typeControl() const { return m_type; }
    const QList<CheckBox *> &columnBoxes() const { return m_columnBoxes; }
    QPushButton *createButton() const { return primaryButton(); }

private:
    void updateCreateButton();

    IndexManagerSheet::CreateIndex m_onCreate;
    IndexManagerSheet::IndexKind m_kind = IndexManagerSheet::IndexKind::normal;
    QSet<QString> m_selected;
    QLineEdit *m_name;
    SegmentedControl *m_type;
    QList<CheckBox *> m_columnBoxes;
};
