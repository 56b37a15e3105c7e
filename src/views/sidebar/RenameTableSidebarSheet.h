#pragma once

#include "views/sidebar/TableNameSheet.h"

// Asks for a table's new name, starting from its present one.
class RenameTableSidebarSheet : public TableNameSheet {
    Q_OBJECT

public:
    static constexpr QSize plainSize{420, 150};

    RenameTableSidebarSheet(const QString &currentName, Submit onSubmit,
                            QWidget *parent = nullptr);
};
