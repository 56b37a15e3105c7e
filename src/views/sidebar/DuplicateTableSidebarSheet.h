#pragma once

#include "views/sidebar/TableNameSheet.h"

// Asks for the name of a copy of a table in its own database; the sidebar
// gives the texts of the copy it starts (with rows, or the structure only).
class DuplicateTableSidebarSheet : public TableNameSheet {
    Q_OBJECT

public:
    static constexpr QSize plainSize{460, 150};

    DuplicateTableSidebarSheet(const QString &title, const QString &subtitle, const QString &submitTitle,
                               const QString &currentName, const QString &suggestedName,
                               Submit onSubmit, QWidget *parent = nullptr);
};
