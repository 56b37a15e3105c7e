#pragma once

#include "model/QueryExportFormat.h"
#include "model/ResultRows.h"
#include "model/SidebarItem.h"
#include "views/query/PendingLargeQueryExport.h"
#include "views/query/QueryExportScope.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppViewModel;
class QMenu;
class QueryResultsPane;
struct QueryEditorViewState;

// The export of a query result's rows to a CSV, JSON or INSERT file: the
// footer's export menu, the large-export question, the INSERT target and the
// write. The rows of a scope are taken as a shared copy of the result with
// their row numbers in shown order, so the result may change while the file
// is written; the write streams on a worker (AppViewModel::exportRowsToFile)
// and one export runs at a time. Main thread only.
class QueryResultExport : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 largeExportWarningRowThreshold = 50000;

    // Asks for the file to write; none when the user cancelled.
    using SavePathChooser =
        std::function<QCoro::Task<std::optional<QString>>(QString proposedName, QueryExportFormat format)>;

    // The rows a scope writes.
    struct Rows {
        QStringList columns;
        ResultRows rows;
        // Rows of `rows` in the order written; null: all, in their order.
        std::shared_ptr<const std::vector<qint32>> rowNumbers;
        qint64 count() const { return rowNumbers ? qint64(rowNumbers->size()) : rows.rowCount(); }
    };

    QueryResultExport(AppViewModel &vm, QueryResultsPane &pane, QueryEditorViewState &state, QObject *parent = nullptr);

    void setSavePathChooser(SavePathChooser chooser);

    // A query tab's SELECT result without an error is on show.
    bool canExportResults() const;
    // Base tables of the result's database, for the INSERT target.
    QStringList insertTargetTables() const;
    // The INSERT target that needs no question: the result's own table, else
    // the table selected in the sidebar.
    std::optional<QString> defaultInsertTargetTable() const;
    Rows exportRows(QueryExportScope scope) const;

    // Fills the footer's export menu with the items of this moment.
    void fillMenu(QMenu &menu);

    void exportQueryResults(QueryExportFormat format, QueryExportScope scope, bool confirmed);
    void exportInsertStatements(QueryExportScope scope, const QString &targetTable, bool confirmed);
    void confirmLargeExport();
    void cancelLargeExport();
    void clearResultSelection();

    bool isExporting() const { return m_isExporting; }
    const std::optional<PendingLargeQueryExport> &pendingLargeExport() const { return m_pendingLargeExport; }
    void setPendingLargeExport(std::optional<PendingLargeQueryExport> pending);
    const std::optional<QueryExportScope> &pendingInsertExportScope() const { return m_pendingInsertScope; }
    void setPendingInsertExportScope(std::optional<QueryExportScope> scope);
    // The database the INSERT target sheet names.
    QString insertTargetDatabase() const;

signals:
    void pendingLargeExportChanged();
    void pendingInsertExportScopeChanged();
    void isExportingChanged();
    void exportFailed(const QString &message);
    // The selection was cleared from the menu.
    void selectionCleared();

private:
    std::optional<QString> targetDatabase() const;
    void startExport(QueryExportFormat format, QueryExportScope scope, std::optional<SidebarItem> target,
                     QString proposedName);
    static QCoro::Task<> runExport(QPointer<QueryResultExport> self, QueryExportFormat format, QueryExportScope scope,
                                   std::optional<SidebarItem> target, QString proposedName);
    void setIsExporting(bool exporting);

    QPointer<AppViewModel> m_vm;
    QPointer<QueryResultsPane> m_pane;
    QueryEditorViewState &m_state;
    SavePathChooser m_chooser;
    bool m_isExporting = false;
    std::optional<PendingLargeQueryExport> m_pendingLargeExport;
    std::optional<QueryExportScope> m_pendingInsertScope;
};
