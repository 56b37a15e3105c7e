#pragma once

#include "views/sidebar/SidebarSheet.h"

#include <QStringList>

#include <functional>

// Asks which other table of the database receives a table's rows. Nothing
// is chosen at first; "Copy Data" hands the chosen name to onSubmit and
// closes the sheet when it answers no refusal; a refusal shows in the sheet,
// the choice kept.
class CopyTableDataSidebarSheet : public SidebarSheet {
    Q_OBJECT

public:
    // Answers why the rows were not copied, none when they were.
    using Submit = std::function<QCoro::Task<SaveRefusal>(QString target)>;

    static constexpr QSize plainSize{460, 170};

    CopyTableDataSidebarSheet(const QString &sourceTable, const QStringList &candidateTables,
                              Submit onSubmit, QWidget *parent = nullptr);

    QComboBox *targetPicker() const { return m_target; }
    QString selectedTarget() const;

protected:
    void primaryPressed() override;

private:
    Submit m_onSubmit;
    QComboBox *m_target;
};
