#pragma once

#include "model/ColumnInfo.h"

#include <QUuid>

#include <optional>

// What the Structure mode keeps while it is built: which row is selected and
// which sheet or confirmation is asked for. It starts afresh each time the
// mode's view is built. The drag-reorder's fields are the grid's own.
struct TableStructureState {
    bool showAddColumn = false;
    std::optional<QUuid> selectedColumnID;
    std::optional<ColumnInfo> editingColumn;
    std::optional<ColumnInfo> pendingDropColumn;
    bool showIndexManager = false;
    bool showForeignKeyManager = false;
    bool showTableOptions = false;
    bool showDatabaseObjects = false;
    bool showCreateStatementSheet = false;

    static constexpr int headerRowHeight = 44;
    static constexpr int headerButtonHeight = 28;
    static constexpr int headerButtonLabelHeight = 18;
    static constexpr int structureTableMinimumWidth = 1318;
    static constexpr int structureFieldColumnWidth = 360;
};
