/*
 * Builds a sheet around a single table picker, whose choice alone decides whether the primary
 * button works. A press reads the current pick and wraps the submit handler and that name in a
 * callable, which the base class's saveThenClose takes over.
 */
#include "views/sidebar/CopyTableDataSidebarSheet.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

CopyTableDataSidebarSheet::CopyTableDataSidebarSheet(const QString &sourceTable, const QStringList &candidateTables,
                                                     Submit onSubmit, QWidget *parent)
    : SidebarSheet(QStringLiteral("Copy Data"),
                   QStringLiteral("Copy rows from ") + sourceTable + QStringLiteral(" into another table."),
                   QStringLiteral("Copy Data"), plainSize, parent)
    , m_onSubmit(std::move(onSubmit))
    , m_target(picker(QStringLiteral("Select a target table…"), candidateTables))
{
    setObjectName(QStringLiteral("copyTableDataSheet"));
    m_target->setObjectName(QStringLiteral("targetTablePicker"));
    form()->setSpacing(12);
    form()->addWidget(m_target);
    QObject::connect(m_target, &QComboBox::currentIndexChanged, this,
                     [this] { primaryButton()->setEnabled(!selectedTarget().isEmpty()); });
    // The connection above reports later changes only, so the button's first state is set by hand.
    primaryButton()->setEnabled(false);
}

QString CopyTableDataSidebarSheet::selectedTarget() const
{
    return pickedValue(m_target);
}

void CopyTableDataSidebarSheet::primaryPressed()
{
    // The callable keeps its own copy of the name, so a pick changed later does not alter this
    // request.
    if (m_onSubmit)
        saveThenClose([onSubmit = m_onSubmit, target = selectedTarget()] { return onSubmit(target); });
}
