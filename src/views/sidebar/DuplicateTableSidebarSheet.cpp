/*
 * Forwards the caller's texts and submit callback to TableNameSheet with a plain size of 460 by
 * 150, and adds only the object name that tells this sheet apart.
 */
#include "views/sidebar/DuplicateTableSidebarSheet.h"

DuplicateTableSidebarSheet::DuplicateTableSidebarSheet(const QString &title, const QString &subtitle,
                                                       const QString &submitTitle, const QString &currentName,
                                                       const QString &suggestedName,
                                                       Submit onSubmit, QWidget *parent)
    : TableNameSheet(title, subtitle, submitTitle, plainSize, currentName, suggestedName, std::move(onSubmit), parent)
{
    setObjectName(QStringLiteral("duplicateTableSheet"));
}
