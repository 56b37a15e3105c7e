#pragma once

#include "grid/NativeDataGrid.h"
#include "model/QueryResult.h"
#include "model/ResultRows.h"
#include "views/query/QueryResultPage.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppViewModel;
class Preferences;
class QLabel;
class QStackedWidget;
class QueryResultsFooter;
struct QueryEditorViewState;

// The results of the selected query tab: "Running query…" while the view
// model works, "Run a Query" without a result, the error, the summary of a
// statement without rows, or the grid of a SELECT with its footer.
//
// A SELECT's rows are shown a page at a time. The caches are small: the shown
// order is a list of row numbers into the result (none while the server's
// order stands), the page a slice of it, and only the page's display texts are
// made. Raw cells are always read from the result through those row numbers.
// A big result is sorted on a worker thread; the order, the move to page 0,
// the caches, the header arrow and the footer then change in one step, and a
// newer click or a new result drops a sort still on its way.
class QueryResultsPane : public QWidget {
    Q_OBJECT

public:
    enum class Shown { running, empty, error, summary, grid };
    static inline const QString pageSizeKey = QStringLiteral("preferences.tablePageSize");
    // Results up to this many rows are sorted at once, on the main thread.
    static constexpr qsizetype synchronousSortLimit = 20000;

    // The grid's callbacks for a page, each bound to the page it was built
    // for; the pane adds the selection and the header clicks.
    using PageCallbacks = std::function<GridCallbacks(std::shared_ptr<const QueryResultPage>)>;

    QueryResultsPane(AppViewModel &vm, Preferences &preferences, QueryEditorViewState &state, QWidget *parent = nullptr);

    void setPageCallbacks(PageCallbacks callbacks);

    // The view's appearance: everything from the selected tab afresh.
    void appear();
    void rebuildResultRowCaches();
    void toggleResultSort(const QString &column);
    void setEditorIsEmpty(bool isEmpty);
    // Writes the grid's scroll offset into its tab now (before a tab switch
    // or a hide) instead of when scrolling pauses.
    void flushScrollPosition();

    Shown shown() const;
    NativeDataGrid *grid() const { return grid_; }
    QueryResultsFooter *footer() const { return footer_; }
    QLabel *errorLabel() const { return error_; }
    QLabel *summaryLabel() const { return summary_; }

    // The caches, as the grid and the footer read them.
    qint64 displayedRowCount() const { return displayedRows_; }
    qint64 rowsPerPage() const { return rowsPerPage_; }
    qint64 pageStart() const { return pageStart_; }
    // Row numbers into the result's rows of the page's rows, in shown order.
    std::vector<qint32> pageRowNumbers() const;
    const ResultRows &pageDisplayRows() const { return pageDisplay_; }
    const QList<qsizetype> &visibleColumnIndexes() const { return visibleColumns_; }
    // The sort the shown rows are in (the header arrow's).
    const std::optional<QString> &appliedSortColumn() const { return appliedSortColumn_; }
    bool isSorting() const { return pendingSort_.has_value(); }
    // The page the grid shows now; null without a SELECT result.
    const std::shared_ptr<const QueryResultPage> &shownPage() const { return shownPage_; }
    // The whole result in the shown order, as row numbers; null while the
    // server's order stands.
    const std::shared_ptr<const std::vector<qint32>> &displayedOrder() const { return order_; }
    // Bytes the caches hold beyond the result (list capacities).
    qsizetype cacheBytes() const;

signals:
    void runFullRequested();
    void refreshRequested();

private:
    struct OrderKey {
        QUuid refreshID;
        qsizetype column = -1;
        bool ascending = true;
        friend bool operator==(const OrderKey &, const OrderKey &) = default;
    };
    struct PendingSort {
        quint64 generation = 0;
        OrderKey key;
        std::optional<QString> column;
    };

    const QueryResult *selectedResult() const;
    qint64 selectedPage() const;
    std::optional<qsizetype> sortColumnIndex(const QueryResult &result) const;
    void followTabs();
    void clearCaches();
    void applyGrid(const QueryResult &result);
    void syncFooter();
    void syncShown();
    void startSort(const QueryResult &result, const OrderKey &key, std::optional<QString> column);
    void storeScrollPosition(const QPointF &position);

    QPointer<AppViewModel> vm_;
    Preferences &preferences_;
    QueryEditorViewState &state_;
    QStackedWidget *stack_;
    QWidget *running_;
    QWidget *empty_;
    QLabel *error_;
    QWidget *errorPage_;
    QLabel *summary_;
    QWidget *summaryPage_;
    NativeDataGrid *grid_;
    QueryResultsFooter *footer_;

    // Keys the handlers compare, so that a write of the scroll offset (also a
    // change of the tabs) costs nothing.
    QString lastColumnsSignature_ = QStringLiteral("none");
    QString lastRefreshKey_ = QStringLiteral("none");
    qint64 lastPage_ = 0;
    qint64 lastPageSize_ = 0;

    std::shared_ptr<const std::vector<qint32>> order_;
    std::optional<OrderKey> orderKey_;
    std::optional<PendingSort> pendingSort_;
    quint64 sortGeneration_ = 0;
    std::optional<QString> appliedSortColumn_;
    bool appliedSortAscending_ = true;

    QList<qsizetype> visibleColumns_;
    qint64 displayedRows_ = 0;
    qint64 rowsPerPage_ = 100;
    qint64 pageStart_ = 0;
    qint64 pageRows_ = 0;
    ResultRows pageDisplay_;
    bool editorIsEmpty_ = true;

    PageCallbacks pageCallbacks_;
    std::shared_ptr<const QueryResultPage> shownPage_;

    QTimer scrollPause_;
    std::optional<std::pair<QUuid, QPointF>> pendingScroll_;
};
