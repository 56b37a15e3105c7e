/*
 * Passes the current name to TableNameSheet twice, as the present name and as the suggestion, with
 * a plain size of 420 by 150.
 */
#include "views/sidebar/RenameTableSidebarSheet.h"

RenameTableSidebarSheet::RenameTableSidebarSheet(const QString &currentName, Submit onSubmit,
                                                 QWidget *parent)
    : TableNameSheet(QStringLiteral("Rename Table"), QStringLiteral("Change the table name from the sidebar."),
                     QStringLiteral("Rename"), plainSize, currentName, currentName, std::move(onSubmit), parent)
{
    setObjectName(QStringLiteral("renameTableSheet"));
}
