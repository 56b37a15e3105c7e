#pragma once

#include "grid/GridCallbacks.h"
#include "model/RowIndexSet.h"
#include "model/SidebarItem.h"
#include "views/content/FocusedCellEditorSetup.h"
#include "views/content/RowEditorSetup.h"
#include "views/query/QueryResultEditSessions.h"
#include "views/query/QueryResultPage.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class AppViewModel;
class QueryResultsPane;

// What the query result grid's actions do: editing a cell in place, in the
// cell editor or through the row editor, the copies, and the read-only
// inspector, which opens instead of the row editor whenever a row cannot be
// edited. A cell that cannot be edited opens no editor at all: the reason
// why shows as the view model's error. Every action works on the page the
// grid showed when it was built (its positions mean nothing against another
// page) and reads raw cells, never display texts.
//
// A result is edited only in its own source table, the one table the server
// reports its columns from; a result without one (a join, a view's rows, a
// computed column standing in for the key) is not edited.
//
// The editor and inspector requests are held here while open; the view
// presents a sheet for each. Main thread only; tasks hold guarded pointers
// across every wait.
class QueryResultActions : public QObject {
    Q_OBJECT

public:
    using Page = std::shared_ptr<const QueryResultPage>;
    enum class RowCopy { text, csv, json };

    QueryResultActions(AppViewModel &vm, QueryResultsPane &pane, QObject *parent = nullptr);

    // The grid's callbacks, bound to the page they are built for. Building
    // them for a new result also starts loading its source table's columns
    // and keys, so that the cell-editor rule knows the column types.
    GridCallbacks callbacksFor(Page page);

    // The table a result row is edited in: the result's source table, never
    // the sidebar's selection.
    static std::optional<SidebarItem> editableSourceItem(const QueryResult &result);
    // The target of the INSERT copy: the source table, else the table
    // selected in the sidebar (a copy only puts text on the clipboard).
    std::optional<SidebarItem> insertCopyTarget(const QueryResult &result) const;

    // The inline edit. Nothing is written when the grid shows other rows
    // than the page the edit was made on.
    QCoro::Task<> commitResultCellEdit(Page page, qint64 row, qint64 column, QString text);
    // Whether the grid hands the cell to openResultCellEditor instead of
    // editing it in place: long or multi-line values, text and JSON columns,
    // and every cell that cannot be edited (as far as is known yet).
    bool usesExternalResultCellEditor(const QueryResultPage &page, qint64 row, qint64 column) const;
    // The cell editor, or the reason the cell cannot be edited.
    QCoro::Task<> openResultCellEditor(Page page, qint64 row, qint64 column);
    QCoro::Task<> openResultRowEditor(Page page, qint64 row, std::optional<qint64> column);

    void copyResultCell(const QueryResultPage &page, qint64 row, qint64 column);
    void copyResultCells(const QueryResultPage &page, const RowIndexSet &rows, qint64 column);
    void copySelectedResultCells(const QueryResultPage &page, const CellSelection &cells);
    void copyResultRows(const QueryResultPage &page, RowCopy kind, const RowIndexSet &rows);
    QCoro::Task<> copyResultRowsAsInsert(Page page, RowIndexSet rows);
    void inspectResultRow(const QueryResultPage &page, qint64 row);

    const std::optional<QueryResultEditSession> &editableResultSession() const { return m_editSession; }
    void setEditableResultSession(std::optional<QueryResultEditSession> session);
    const std::optional<QueryResultCellEditSession> &editableResultCellSession() const { return m_cellSession; }
    void setEditableResultCellSession(std::optional<QueryResultCellEditSession> session);
    const std::optional<QueryInspectorRow> &inspectedResultRow() const { return m_inspectedRow; }
    void setInspectedResultRow(std::optional<QueryInspectorRow> row);

    // What the two editor sheets are given.
    RowEditorSetup rowEditorSetup(const QueryResultEditSession &session) const;
    FocusedCellEditorSetup cellEditorSetup(const QueryResultCellEditSession &session) const;

signals:
    void editableResultSessionChanged();
    void editableResultCellSessionChanged();
    void inspectedResultRowChanged();
    // A copy of rows failed; the view shows "Copy Failed".
    void copyFailed(const QString &message);

private:
    // What an edit works from once begun: the page row's raw cells, the view
    // model (alive when handed out) and the source table's editable columns.
    struct BegunEdit {
        QStringList cells;
        QList<bool> nulls;  // which cells are SQL NULL
        QPointer<AppViewModel> vm;
        QList<ColumnInfo> editable;
    };
    // The opening the three edits share: the page row, read now; then the
    // source table's columns and keys made known (none to know when the
    // result has no table of its own). None when the edit ends.
    QCoro::Task<std::optional<BegunEdit>> beginEdit(Page page, qint64 row);
    void inspect(const QueryResult &result, const QStringList &row);
    void prepareEditing(const QueryResult &result);
    static QCoro::Task<bool> saveRow(QPointer<AppViewModel> vm, QHash<QString, QString> values, QStringList row,
                                     QList<bool> nulls, QueryResult result);
    static QCoro::Task<bool> saveCell(QPointer<AppViewModel> vm, QPointer<QueryResultsPane> pane,
                                      QueryResultCellEditSession session, QString text);

    QPointer<AppViewModel> m_vm;
    QPointer<QueryResultsPane> m_pane;
    std::optional<QueryResultEditSession> m_editSession;
    std::optional<QueryResultCellEditSession> m_cellSession;
    std::optional<QueryInspectorRow> m_inspectedRow;
    // The source table whose columns were last asked for.
    std::optional<SidebarItem> m_preparedItem;
};
