#pragma once

#include "views/sidebar/SidebarSheet.h"

#include <functional>

// A sheet that asks for one table name: a field seeded with a first name,
// the primary button enabled while the trimmed name is not blank and not the
// table's present name. The primary button hands the trimmed name to
// onSubmit and closes the sheet when it answers no refusal; a refusal (a
// name taken, say) shows in the sheet, which keeps the name as typed.
class TableNameSheet : public SidebarSheet {
    Q_OBJECT

public:
    // Answers why the name was not taken, none when it was.
    using Submit = std::function<QCoro::Task<SaveRefusal>(QString name)>;

    QLineEdit *nameField() const { return m_name; }
    bool canSubmit() const;

protected:
    TableNameSheet(const QString &title, const QString &subtitle, const QString &primaryTitle, QSize size,
                   const QString &currentName, const QString &firstName, Submit onSubmit,
                   QWidget *parent);

    void primaryPressed() override;

private:
    QString m_currentName;
    Submit m_onSubmit;
    QLineEdit *m_name;
};
