#pragma once

#include "grid/CellSelection.h"
#include "model/ColumnInfo.h"
#include "model/QueryExportFormat.h"
#include "model/RowIndexSet.h"
#include "model/SidebarItem.h"
#include "model/TableData.h"
#include "model/TableFilterJoinMode.h"
#include "model/TableFilterRule.h"
#include "views/content/EditCellSession.h"
#include "views/content/EditRowSession.h"
#include "views/content/FocusedCellEditorSetup.h"
#include "views/content/PendingLargeTableExport.h"
#include "views/content/PendingRowDelete.h"
#include "views/content/RowEditorSetup.h"
#include "views/content/TableExportScope.h"
#include "views/content/TableFilterSheetSetup.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppViewModel;

// The Content mode of a tab without widgets: which sheet, alert or
// confirmation is asked for, the grid's row selection, the paging flag, the
// edit sessions, and what the grid's callbacks, the footer and the menu
// commands do. The view reads it and builds the grids and the presentations;
// it follows the tab's view model, which it does not own.
//
// The page the grid's callbacks work on (shownPage) is the view model's page
// as last published: the grid is rebuilt from it on every change.
//
// The two resets (another row count, another selected item) run on changes
// after the state is built, never for the values it starts with. Tasks it
// starts hold guarded pointers to the state and the view model across every
// wait, so a view closed meanwhile costs nothing. Main thread only.
class TableContentViewState : public QObject {
    Q_OBJECT

public:
    static constexpr double footerHeight = 44;
    static constexpr double emptyGridHeaderHeight = 28;
    static constexpr qint64 largeExportWarningRowThreshold = 50000;
    static inline const QString editUnavailableText =
        QStringLiteral("This table can\u2019t be edited from the Content view because it does not have a primary key "
                       "or usable unique index.");
    static inline const QString cellEditStaleText =
        QStringLiteral("Cannot edit: table data changed. Reload the table and try again.");

    enum class RowCopy { text, csv, json };

    explicit TableContentViewState(AppViewModel &vm, QObject *parent = nullptr);

    AppViewModel &vm() const { return *m_vm; }

    bool showAddRow() const { return m_showAddRow; }
    void setShowAddRow(bool show);
    bool showDeleteConfirm() const { return m_showDeleteConfirm; }
    void setShowDeleteConfirm(bool show);
    bool showFilterSheet() const { return m_showFilterSheet; }
    void setShowFilterSheet(bool show);
    bool showCSVImport() const { return m_showCSVImport; }
    void setShowCSVImport(bool show);
    const std::optional<QString> &exportErrorMessage() const { return m_exportErrorMessage; }
    void setExportErrorMessage(std::optional<QString> message);
    // Why a copy of rows failed: shown as "Copy Failed", since nothing was
    // exported.
    const std::optional<QString> &copyErrorMessage() const { return m_copyErrorMessage; }
    void setCopyErrorMessage(std::optional<QString> message);
    bool isExporting() const { return m_isExporting; }
    void setIsExporting(bool exporting);
    const std::optional<PendingLargeTableExport> &pendingLargeExport() const { return m_pendingLargeExport; }
    void setPendingLargeExport(std::optional<PendingLargeTableExport> pending);
    const std::optional<PendingRowDelete> &pendingDelete() const { return m_pendingDelete; }
    void setPendingDelete(std::optional<PendingRowDelete> pending);
    const std::optional<QString> &editUnavailableMessage() const { return m_editUnavailableMessage; }
    void setEditUnavailableMessage(std::optional<QString> message);
    const RowIndexSet &selectedRowIndexes() const { return m_selectedRowIndexes; }
    void setSelectedRowIndexes(RowIndexSet rows);
    bool isPaging() const { return m_isPaging; }
    void setIsPaging(bool paging);
    const std::optional<QString> &preferredEditField() const { return m_preferredEditField; }
    void setPreferredEditField(std::optional<QString> field);
    const std::optional<EditRowSession> &editRowSession() const { return m_editRowSession; }
    void setEditRowSession(std::optional<EditRowSession> session);
    const std::optional<EditCellSession> &editCellSession() const { return m_editCellSession; }
    void setEditCellSession(std::optional<EditCellSession> session);

    // The page the grid shows and its callbacks act on.
    const std::optional<TableData> &shownPage() const { return m_shownPage; }

    // The selected item, when it is a table.
    std::optional<SidebarItem> selectedTable() const;
    // isPaging, or a load running while a page is shown.
    bool showsPagingProgress() const;
    // A selected table whose structure is known and that has a primary or
    // unique index; a view never is.
    bool isRowEditingAvailable() const;
    // The page's columns, else (a page without columns, or none) the
    // structure's.
    QStringList emptyGridColumns() const;
    // "db.table:page:col|col:filter" for a page with rows.
    QString gridScrollResetID(const TableData &page) const;
    // "db.table:empty:col|col" for a page without rows.
    QString emptyGridScrollResetID() const;

    // The structure column of the shown page's column when its cells are edited
    // in the focused cell editor (text kinds and JSON, not binary, not
    // auto-increment); none otherwise.
    std::optional<ColumnInfo> externalEditorColumn(qint64 column) const;
    // Why the shown page's column is never edited as text (binary or spatial
    // values, of which the page holds a placeholder; a generated column);
    // none when it can be.
    std::optional<QString> editRefusal(qint64 column) const;
    // The grid's callbacks.
    void commitCellEdit(qint64 row, qint64 column, const QString &text, const QStringList &shownRow);
    void openCellEditor(qint64 row, qint64 column);
    QCoro::Task<> openRowEditor(std::optional<qint64> row, std::optional<qint64> column,
                                std::optional<QStringList> names);
    void sortByColumn(const QString &name);
    void selectRow(std::optional<qint64> row);
    void changeSelection(const RowIndexSet &rows);
    void copyCell(qint64 row, qint64 column);
    void copyCells(const RowIndexSet &rows, qint64 column);
    void copySelectedCells(const CellSelection &cells);
    void copyRows(RowCopy kind, const RowIndexSet &rows);
    QCoro::Task<> copyRowsAsInsertStatements(RowIndexSet rows);
    QCoro::Task<> copyTableRows(QueryExportFormat format, RowIndexSet only);

    // Delete requests record the row from the shown page: the clicked row
    // (context menu), or the selected row (footer, menu command).
    void requestDeleteRow(qint64 row);
    void requestDeleteSelectedRow();
    // "Delete": deletes the recorded row while its item is still selected.
    void confirmDelete();
    // Any way the confirmation closes.
    void endDeleteConfirm();

    QCoro::Task<> applyTableFilters(QList<TableFilterRule> rules, TableFilterJoinMode joinMode);
    // "Try Again": page 0 of the item the error card was drawn for.
    QCoro::Task<> retryLoad(SidebarItem item);

    // What the sheets are given.
    RowEditorSetup addRowSetup() const;
    RowEditorSetup editRowSetup(const EditRowSession &session) const;
    FocusedCellEditorSetup cellEditorSetup(const EditCellSession &session) const;
    // None unless a table is selected.
    std::optional<TableFilterSheetSetup> filterSheetSetup();

    // The footer (its controls follow these on every change).
    bool canAddRow() const;
    bool canEditSelectedRow() const;
    bool canDeleteSelectedRow() const;
    bool canShowFilters() const;
    bool canRefresh() const;
    bool canImportCSV() const;
    // "Filter rows", or "1 active filter", "3 active filters".
    QString filterToolTip() const;
    // "3 filters · Match All"; none without rules.
    std::optional<QString> filterSummaryText() const;
    bool canGoToPreviousPage() const;
    bool canGoToNextPage() const;
    // The page's range, "—" without a page ("Loading…" while paging).
    QString pageRangeText() const;
    // One page change at a time: page is the record the footer showed,
    // offset -1 or +1. Nothing without a record or while one runs.
    void changeTablePage(std::optional<TableData> page, int offset);
    QCoro::Task<> refresh();

    // Exports. The chooser asks for the file an export writes (the view
    // installs a save dialog); none when the user cancelled.
    using SaveFileChooser =
        std::function<QCoro::Task<std::optional<QString>>(QString proposedName, QueryExportFormat format)>;
    void setSaveFileChooser(SaveFileChooser chooser);
    // "table-results." and the format's extension.
    static QString proposedExportFileName(QueryExportFormat format);
    // Whether an export menu item can run: a page is loaded, and INSERT
    // statements need a table.
    bool canExport(QueryExportFormat format) const;
    // An export menu item: with a page loaded, exports from a copy of it, the
    // selected rows taken now.
    void requestExport(QueryExportFormat format, TableExportScope scope);
    // The large-export confirmation's "Export".
    void confirmLargeExport();
    QCoro::Task<> exportTableRows(QueryExportFormat format, TableExportScope scope, TableData page,
                                  std::optional<qint64> knownRowCount, bool confirmed, RowIndexSet rows);

    // The menu commands, each under its guard.
    void handleAddRowCommand();
    void handleEditSelectedRowCommand();
    void handleDeleteSelectedRowCommand();
    void handleShowTableFiltersCommand();

signals:
    void showAddRowChanged();
    void showDeleteConfirmChanged();
    void showFilterSheetChanged();
    void showCSVImportChanged();
    void exportErrorMessageChanged();
    void copyErrorMessageChanged();
    void isExportingChanged();
    void pendingLargeExportChanged();
    void pendingDeleteChanged();
    void editUnavailableMessageChanged();
    void selectedRowIndexesChanged();
    void isPagingChanged();
    void preferredEditFieldChanged();
    void editRowSessionChanged();
    void editCellSessionChanged();
    void shownPageChanged();

private:
    void followPage();
    void followSelectedItem();
    // The shown page's row at index; none off the page.
    std::optional<QStringList> shownRow(qint64 row) const;
    void recordDelete(qint64 row);
    static QCoro::Task<> runPageChange(QPointer<TableContentViewState> self, QPointer<AppViewModel> vm,
                                       qint64 target);
    struct ExportRequest {
        QueryExportFormat format = QueryExportFormat::csv;
        TableExportScope scope = TableExportScope::allRows;
        TableData page;
        std::optional<qint64> knownRowCount;
        bool confirmed = false;
        // The page's rows a selection export writes, ascending.
        RowIndexSet rows;
    };
    static QCoro::Task<> runExport(QPointer<TableContentViewState> self, ExportRequest request);
    static QCoro::Task<bool> saveCell(QPointer<AppViewModel> vm, EditCellSession session, QString text);

    QPointer<AppViewModel> m_vm;
    bool m_showAddRow = false;
    bool m_showDeleteConfirm = false;
    bool m_showFilterSheet = false;
    bool m_showCSVImport = false;
    std::optional<QString> m_exportErrorMessage;
    std::optional<QString> m_copyErrorMessage;
    bool m_isExporting = false;
    std::optional<PendingLargeTableExport> m_pendingLargeExport;
    std::optional<PendingRowDelete> m_pendingDelete;
    std::optional<QString> m_editUnavailableMessage;
    RowIndexSet m_selectedRowIndexes;
    bool m_isPaging = false;
    std::optional<QString> m_preferredEditField;
    std::optional<EditRowSession> m_editRowSession;
    std::optional<EditCellSession> m_editCellSession;
    std::optional<TableData> m_shownPage;
    SaveFileChooser m_saveFileChooser;

    // What the resets last saw.
    qsizetype m_lastRowCount = 0;
    std::optional<QString> m_lastItemID;
};
