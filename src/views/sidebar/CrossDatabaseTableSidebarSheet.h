#pragma once

#include "model/SidebarItem.h"
#include "views/sidebar/SidebarSheet.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;

// Asks for a target database and table name for a copy of a table. It stays
// open while the copy runs ("Working…", both buttons disabled, the progress
// row shown; the picker and the field stay editable), closes when onSubmit
// answers true and otherwise shows the tab's error at the taller size.
class CrossDatabaseTableSidebarSheet : public SidebarSheet {
    Q_OBJECT

public:
    using SubmitHandler = std::function<QCoro::Task<bool>(QString targetDatabase, QString targetName)>;

    static constexpr QSize plainSize{500, 260};
    static constexpr QSize errorSize{500, 340};

    CrossDatabaseTableSidebarSheet(AppViewModel &vm, const QString &title, const QString &subtitle,
                                   const QString &submitTitle, const SidebarItem &sourceItem,
                                   const QStringList &candidateDatabases, const QString &suggestedName,
                                   SubmitHandler onSubmit, QWidget *parent = nullptr);

    QComboBox *databasePicker() const { return m_database; }
    QLineEdit *nameField() const { return m_name; }
    QString targetDatabase() const;
    bool canSubmit() const;
    // The progress row's text; empty while it is hidden.
    QString progressText() const;
    QString sourceText() const;

protected:
    void primaryPressed() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildProgressRow();
    void syncButtons();

    QPointer<AppViewModel> m_vm;
    QString m_submitTitle;
    SubmitHandler m_onSubmit;
    QComboBox *m_database;
    QLineEdit *m_name;
    QWidget *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QLabel *m_source;
};
