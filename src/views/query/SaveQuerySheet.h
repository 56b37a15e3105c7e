#pragma once

#include "model/SavedQuery.h"

#include <QDialog>
#include <QString>

#include <optional>

class AppViewModel;
class CapsuleBadge;
class CheckBox;
class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// Stores an SQL text as a named saved query (the new mode), or changes the
// name, folder and database scope of one (the edit mode, with
// existingQuery). The SQL itself is never changed here. Nothing is stored
// before Save; Save hands the fields as typed to the view model, which trims
// them, and closes the sheet whatever the view model did.
//
// Build one per presentation. Cancel and Ctrl+Escape close it unsaved (plain
// Escape does nothing, as in every sheet); Ctrl+Return saves when Save is
// enabled; Return in a field does nothing.
class SaveQuerySheet : public QDialog {
    Q_OBJECT

public:
    SaveQuerySheet(AppViewModel &vm, const QString &initialSQL, std::optional<SavedQuery> existingQuery,
                   QWidget *parent = nullptr);

    // Whether the name and the SQL hold more than blanks.
    bool canSave() const;
    // The database the query will be scoped to.
    std::optional<QString> effectiveDatabase() const;
    void save();

    QLabel *title() const { return m_title; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *folderField() const { return m_folder; }
    // Shown only while folders exist.
    QToolButton *folderMenuButton() const { return m_folderMenu; }
    CheckBox *scopeToggle() const { return m_scope; }
    CapsuleBadge *scopeBadge() const { return m_scopeBadge; }
    QPlainTextEdit *sqlPreview() const { return m_preview; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeForm();
    void refresh();
    void refreshFolderMenu();

    AppViewModel &m_vm;
    const QString m_initialSQL;
    const std::optional<SavedQuery> m_existingQuery;

    QLabel *m_title = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_folder = nullptr;
    QToolButton *m_folderMenu = nullptr;
    CheckBox *m_scope = nullptr;
    CapsuleBadge *m_scopeBadge = nullptr;
    QPlainTextEdit *m_preview = nullptr;
};
