#pragma once

#include "views/sidebar/SidebarSheet.h"

#include <functional>

class CheckBox;
class QToolButton;

// Asks for a new table's name and first column in the selected database.
// "Create Table" hands the five inputs as they stand to onCreate and closes
// the sheet when it answers true; it stays open, with the tab's error, on
// false. The sheet never locks its buttons: a second press starts another
// attempt, and a sheet closed meanwhile is left alone by the answer.
class CreateTableSheet : public SidebarSheet {
    Q_OBJECT

public:
    using CreateHandler = std::function<QCoro::Task<bool>(QString tableName, QString columnName, QString columnType,
                                                          bool primaryKey, bool autoIncrement)>;

    static constexpr QSize plainSize{520, 300};
    static constexpr QSize errorSize{520, 380};

    CreateTableSheet(AppViewModel &vm, const QString &database, CreateHandler onCreate, QWidget *parent = nullptr);

    QLineEdit *tableNameField() const { return m_tableName; }
    QLineEdit *columnNameField() const { return m_columnName; }
    QLineEdit *columnTypeField() const { return m_columnType; }
    QToolButton *presetsButton() const { return m_presets; }
    CheckBox *primaryKeyToggle() const { return m_primaryKey; }
    CheckBox *autoIncrementToggle() const { return m_autoIncrement; }

    bool canSubmit() const;

protected:
    void primaryPressed() override;

private:
    QWidget *buildFirstColumn();
    void syncPrimaryButton();

    CreateHandler m_onCreate;
    QLineEdit *m_tableName;
    QLineEdit *m_columnName;
    QLineEdit *m_columnType;
    QToolButton *m_presets;
    CheckBox *m_primaryKey;
    CheckBox *m_autoIncrement;
};
