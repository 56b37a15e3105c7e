#pragma once

#include "views/sidebar/SidebarSheet.h"

#include <functional>

// A sheet that asks for one table name: a field seeded with a first name,
// the primary button enabled while the trimmed name is not blank and not the
// table's present name. The primary button hands the trimmed name to
// onSubmit and closes the sheet at once; the work reports in the tab's
// status line.
class TableNameSheet : public SidebarSheet {
    Q_OBJECT

public:
    QLineEdit *nameField() const { return m_name; }
    bool canSubmit() const;

protected:
    TableNameSheet(const QString &title, const QString &subtitle, const QString &primaryTitle, QSize size,
                   const QString &currentName, const QString &firstName, std::function<void(QString)> onSubmit,
                   QWidget *parent);

    void primaryPressed() override;

private:
    QString m_currentName;
    std::function<void(QString)> m_onSubmit;
    QLineEdit *m_name;
};
