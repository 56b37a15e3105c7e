#pragma once

#include "views/sidebar/SidebarSheet.h"

#include <QStringList>

#include <functional>

// Asks which other table of the database receives a table's rows. Nothing
// is chosen at first; "Copy Data" hands the chosen name to onSubmit and
// closes the sheet at once.
class CopyTableDataSidebarSheet : public SidebarSheet {
    Q_OBJECT

public:
    static constexpr QSize plainSize{460, 170};

    CopyTableDataSidebarSheet(const QString &sourceTable, const QStringList &candidateTables,
                              std::function<void(QString)> onSubmit, QWidget *parent = nullptr);

    QComboBox *targetPicker() const { return m_target; }
    QString selectedTarget() const;

protected:
    void primaryPressed() override;

private:
    std::function<void(QString)> m_onSubmit;
    QComboBox *m_target;
};
