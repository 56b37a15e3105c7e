#pragma once

#include "views/common/SheetFrame.h"
#include "views/structure/ForeignKeyManagerSheet.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <optional>

class QComboBox;
class QLineEdit;
class WrappedTextLabel;

// Defines a foreign key of one column: constraint name, source column,
// referenced table, referenced column (loaded for the chosen table) and the
// two rules. "Create" hands them to onCreate and closes when the key was
// made; a refusal (the server's errno 150, say) shows in the sheet, which
// keeps every choice. Every opening starts empty, both rules RESTRICT.
//
// Column loads can finish out of order: each carries a request number, and
// only the latest request's result (or error) is applied.
class AddForeignKeySheet : public SheetFrame {
    Q_OBJECT

public:
    using ActionRule = ForeignKeyManagerSheet::ActionRule;

    static constexpr QSize sheetSize{640, 360};

    AddForeignKeySheet(QStringList sourceColumns, QStringList referencedTables,
                       ForeignKeyManagerSheet::LoadColumns loadColumns, ForeignKeyManagerSheet::CreateForeignKey onCreate,
                       QWidget *parent = nullptr);

    QString name() const;
    // Empty while "Select" is chosen.
    QString sourceColumn() const;
    QString referencedTable() const;
    QString referencedColumn() const;
    const QStringList &referencedColumns() const { return m_referencedColumns; }
    ActionRule deleteRule() const;
    ActionRule updateRule() const;
    bool isLoadingColumns() const { return m_isLoadingColumns; }
    const std::optional<QString> &loadError() const { return m_loadError; }

    // A name not blank once trimmed, and all three choices made.
    static bool canCreate(const QString &name, const QString &sourceColumn, const QString &referencedTable,
                          const QString &referencedColumn);
    // The same, and no column load running.
    bool canCreate() const;
    // "Create": the choices to onCreate, the name untrimmed; closes when it
    // answers no refusal.
    void submit();
    // On showing: the first source column and the first table unless chosen,
    // then a load of that table's columns.
    void prepareSelections();
    // Loads the chosen table's columns; keeps a still-listed referenced
    // column, else chooses the first.
    void refreshReferencedColumns();

    QLineEdit *nameField() const { return m_name; }
    QComboBox *sourceColumnPicker() const { return m_source; }
    QComboBox *referencedTablePicker() const { return m_table; }
    QComboBox *referencedColumnPicker() const { return m_column; }
    QComboBox *deleteRulePicker() const { return m_deleteRule; }
    QComboBox *updateRulePicker() const { return m_updateRule; }
    WrappedTextLabel *loadErrorLabel() const { return m_errorLabel; }
    QPushButton *createButton() const { return primaryButton(); }

signals:
    // A column load ended and its result (or error) was applied.
    void referencedColumnsLoaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<> loadColumns(QPointer<AddForeignKeySheet> self, QString table, quint64 request);
    void showReferencedColumns();
    void updateControls();

    ForeignKeyManagerSheet::LoadColumns m_loadColumns;
    ForeignKeyManagerSheet::CreateForeignKey m_onCreate;
    QStringList m_referencedColumns;
    bool m_isLoadingColumns = false;
    std::optional<QString> m_loadError;
    quint64 m_latestRequest = 0;
    bool m_prepared = false;
    QLineEdit *m_name;
    QComboBox *m_source;
    QComboBox *m_table;
    QComboBox *m_column;
    QComboBox *m_deleteRule;
    QComboBox *m_updateRule;
    WrappedTextLabel *m_errorLabel;
};
