#pragma once

#include "model/ColumnInfo.h"
#include "viewmodel/TaskHandle.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

// What the Structure mode keeps while it is built: which row is selected,
// which sheet or confirmation is asked for, and the drag-reorder's fields.
// It starts afresh each time the mode's view is built.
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
    // Set by the drag-reorder of grid rows.
    std::optional<QString> draggedColumnField;
    std::optional<QUuid> hoveredDropColumnID;
    QHash<QUuid, QRectF> structureRowFrames;
    qreal structureViewportHeight = 0;
    std::optional<TaskHandle> autoscrollTask;

    static constexpr int headerRowHeight = 44;
    static constexpr int headerButtonHeight = 28;
    static constexpr int headerButtonLabelHeight = 18;
    static constexpr int structureTableMinimumWidth = 1318;
    static constexpr int structureFieldColumnWidth = 360;
};
