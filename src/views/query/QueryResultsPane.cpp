/*
 * Shows the selected query tab's outcome as one page of a stack, and for a SELECT turns the raw
 * result into one page of display texts for the grid. Signals from the view model, the footer and
 * the preferences end in rebuildResultRowCaches, which works out columns, page size, row order and
 * page slice in that sequence, or in the lighter syncShown and syncFooter. Page, result and scroll
 * offset live in the view model's tab; sort, selection and column mode live in the shared view
 * state. The keys kept from the last look let followTabs ignore tab changes that don't concern the
 * rows. Big sorts and scroll offsets arrive late, so each carries an identity that is checked
 * before it is applied.
 */
#include "views/query/QueryResultsPane.h"

#include "model/PreferenceValues.h"
#include "model/Preferences.h"
#include "viewmodel/AppViewModel.h"
#include "look/Appearance.h"
#include "views/common/BoundedWrapLabel.h"
#include "views/common/CentredPage.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/query/QueryEditorViewState.h"
#include "views/query/QueryResultLayout.h"
#include "views/query/QueryResultsFooter.h"
#include "views/query/ResultDisplayText.h"
#include "views/query/ResultRowOrder.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// The pixmap is drawn once, at the device pixel ratio the parent has now, so the parent must exist
// before the label does.
QLabel *resultsSymbolLabel(IconFactory::Symbol symbol, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(IconFactory::pixmap(symbol, color, size, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Centred plain text in a font and colour.
QLabel *styled(QLabel *label, const QString &text, const QFont &font, const QColor &color)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel *resultsPlainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    return styled(new QLabel(parent), text, font, color);
}

}

// Builds the five pages first, then connects the signals, and fills everything from the selected
// tab last. The page pointers have no initial value until the body sets them, so nothing that
// calls syncShown may run before the stack is filled.
QueryResultsPane::QueryResultsPane(AppViewModel &vm, Preferences &preferences, QueryEditorViewState &state,
                                   QWidget *parent)
    : QWidget(parent)
    , vm_(&vm)
    , preferences_(preferences)
    , state_(state)
    , stack_(new QStackedWidget(this))
    , grid_(new NativeDataGrid(this))
    , footer_(new QueryResultsFooter(this))
{
    setObjectName(QStringLiteral("queryResults"));
    const QPalette &colours = palette();
    // The footer belongs under the grid, which takes it over: until then it
    // must not lie loose over the other states.
    footer_->hide();

    // Running.
    auto *runningBox = new QWidget(this);
    auto *runningLayout = new QVBoxLayout(runningBox);
    auto *progress = new QProgressBar(runningBox);
    // An equal minimum and maximum of 0 makes Qt draw a busy indicator, since the running time is
    // unknown.
    progress->setRange(0, 0);
    progress->setFixedWidth(160);
    progress->setTextVisible(false);
    runningLayout->addWidget(progress, 0, Qt::AlignHCenter);
    runningLayout->addWidget(resultsPlainLabel(QStringLiteral("Running query…"), Typography::font(Typography::Style::callout),
                                               Appearance::secondaryLabel(colours), runningBox));
    running_ = centredPage(runningBox, this);
    running_->setObjectName(QStringLiteral("runningState"));

    // Empty: a layout, not a box the page aligns, so the wrapped invitation
    // gets the height of the width it is given.
    auto *emptyLayout = new QVBoxLayout;
    emptyLayout->setSpacing(12);
    emptyLayout->addWidget(resultsSymbolLabel(IconFactory::Symbol::textAlignleft, Appearance::tertiaryLabel(colours), 40, this));
    emptyLayout->addWidget(resultsPlainLabel(QStringLiteral("Run a Query"), Typography::font(Typography::Style::title3, QFont::DemiBold),
                                             Appearance::primaryLabel(colours), this));
    QLabel *invitation = styled(
        new BoundedWrapLabel(QString(), this),
        QStringLiteral("Type some SQL above and run it. Results, errors, and row counts will show up here."),
        Typography::font(Typography::Style::callout), Appearance::secondaryLabel(colours));
    invitation->setObjectName(QStringLiteral("emptyStateInvitation"));
    invitation->setMaximumWidth(420);
    // Centred by the stretches: an alignment would cost it its last lines.
    auto *invitationRow = new QHBoxLayout;
    invitationRow->addStretch(1);
    invitationRow->addWidget(invitation);
    invitationRow->addStretch(1);
    emptyLayout->addLayout(invitationRow);
    empty_ = centredPage(emptyLayout, this);
    empty_->setObjectName(QStringLiteral("emptyState"));

    // Error: red, monospaced, selectable plain text that scrolls.
    const QColor red = Appearance::destructive(colours);
    // Made without a parent: the layout hands it to errorContent, which the scroll area takes over
    // in setWidget.
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("queryError"));
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    error_->setFont(Typography::monospacedFont(13));
    error_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QPalette errorColours = error_->palette();
    errorColours.setColor(QPalette::WindowText, red);
    error_->setPalette(errorColours);
    auto *errorContent = new QWidget;
    auto *errorLayout = new QHBoxLayout(errorContent);
    errorLayout->setContentsMargins(16, 16, 16, 16);
    errorLayout->setSpacing(12);
    errorLayout->addWidget(resultsSymbolLabel(IconFactory::Symbol::exclamationmarkTriangleFill, red, 16, errorContent), 0, Qt::AlignTop);
    errorLayout->addWidget(error_, 1);
    auto *errorScroll = new QScrollArea(this);
    errorScroll->setWidget(errorContent);
    // Lets the content follow the viewport's width; the wrapped error text needs that to break its
    // lines at the visible edge.
    errorScroll->setWidgetResizable(true);
    errorScroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the text width constant, so a long error doesn't wrap anew
    // when the bar would appear.
    errorScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    errorPage_ = errorScroll;
    errorPage_->setObjectName(QStringLiteral("errorState"));

    // Summary.
    auto *summaryBox = new QWidget(this);
    auto *summaryLayout = new QVBoxLayout(summaryBox);
    summaryLayout->setSpacing(10);
    summaryLayout->addWidget(resultsSymbolLabel(IconFactory::Symbol::checkmarkCircleFill, QColor(0x34, 0xC7, 0x59), 34, summaryBox));
    summary_ = resultsPlainLabel(QString(), Typography::font(Typography::Style::callout), Appearance::secondaryLabel(colours), summaryBox);
    summary_->setObjectName(QStringLiteral("statementSummary"));
    summaryLayout->addWidget(summary_);
    summaryPage_ = centredPage(summaryBox, this);
    summaryPage_->setObjectName(QStringLiteral("summaryState"));

    grid_->setObjectName(QStringLiteral("resultGrid"));
    // The grid is cast because the braced list needs a single pointer type. The first page added
    // is current until syncShown picks one.
    for (QWidget *page : {running_, empty_, errorPage_, summaryPage_, static_cast<QWidget *>(grid_)})
        stack_->addWidget(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    QObject::connect(footer_, &QueryResultsFooter::runFullRequested, this, &QueryResultsPane::runFullRequested);
    QObject::connect(footer_, &QueryResultsFooter::refreshRequested, this, &QueryResultsPane::refreshRequested);
    // The number of visible columns goes into the rows per page, so switching the mode can move
    // the page borders; hence a full rebuild and not only new columns.
    QObject::connect(footer_, &QueryResultsFooter::columnModeToggled, this, [this] {
        state_.showAllResultColumns = !state_.showAllResultColumns;
        rebuildResultRowCaches();
    });
    // Only the page number is written here. The view model's change comes back through followTabs,
    // which sees the page differ from lastPage_ and rebuilds.
    QObject::connect(footer_, &QueryResultsFooter::previousPageRequested, this, [this] {
        if (vm_)
            vm_->setSelectedQueryTabResultPage(selectedPage() - 1);
    });
    QObject::connect(footer_, &QueryResultsFooter::nextPageRequested, this, [this] {
        if (vm_)
            vm_->setSelectedQueryTabResultPage(selectedPage() + 1);
    });

    // Each new offset restarts the 250 ms, so a long scroll is written once, after it has come to
    // rest, and not at every step.
    scrollPause_.setSingleShot(true);
    scrollPause_.setInterval(250);
    QObject::connect(&scrollPause_, &QTimer::timeout, this, &QueryResultsPane::flushScrollPosition);

    // Both tab signals share one handler that compares keys. Loading affects only which page is on
    // top, and a running query only which footer buttons are enabled, so those two skip the
    // rebuild.
    QObject::connect(&vm, &AppViewModel::queryTabsChanged, this, &QueryResultsPane::followTabs);
    QObject::connect(&vm, &AppViewModel::selectedQueryTabIDChanged, this, &QueryResultsPane::followTabs);
    QObject::connect(&vm, &AppViewModel::isLoadingChanged, this, &QueryResultsPane::syncShown);
    QObject::connect(&vm, &AppViewModel::isRunningQueryChanged, this, &QueryResultsPane::syncFooter);
    QObject::connect(&preferences_, &Preferences::changed, this, [this](const QString &key) {
        if (key == pageSizeKey)
            rebuildResultRowCaches();
    });
    // The signals report later changes only, so what the view model already holds is read here.
    appear();
}

// Rebuilds at once because callbacks are made per page in applyGrid: a grid already on show would
// otherwise keep the ones it was given before.
void QueryResultsPane::setPageCallbacks(PageCallbacks callbacks)
{
    pageCallbacks_ = std::move(callbacks);
    rebuildResultRowCaches();
}

// Takes the current result and page as already seen, so the next followTabs doesn't treat them as
// new and clear the selection. The view state itself is left as it is.
void QueryResultsPane::appear()
{
    const QueryResult *result = selectedResult();
    lastColumnsSignature_ = QueryResultLayout::columnsSignature(result ? std::optional<QueryResult>(*result) : std::nullopt);
    lastRefreshKey_ = result ? result->refreshID.toString() : QStringLiteral("none");
    lastPage_ = selectedPage();
    rebuildResultRowCaches();
}

// Null when the view model is gone, no tab is selected or the tab has no result. The pointer leads
// into the view model's tab, so fetch it again after a change instead of keeping it.
const QueryResult *QueryResultsPane::selectedResult() const
{
    if (!vm_)
        return nullptr;
    const std::optional<qsizetype> index = vm_->selectedQueryTabIndex();
    if (!index)
        return nullptr;
    const std::optional<QueryResult> &result = vm_->queryTabs().at(*index).result;
    return result ? &*result : nullptr;
}

qint64 QueryResultsPane::selectedPage() const
{
    if (!vm_)
        return 0;
    const std::optional<qsizetype> index = vm_->selectedQueryTabIndex();
    return index ? vm_->queryTabs().at(*index).resultPage : 0;
}

// Tells a new result from a mere page move. A new refreshID drops the pending sort and the
// selection; a new page alone keeps both. If neither moved, nothing is done.
void QueryResultsPane::followTabs()
{
    const QueryResult *result = selectedResult();
    // Cheap keys first: the columns are joined only when the identity moved.
    const QString refreshKey = result ? result->refreshID.toString() : QStringLiteral("none");
    const qint64 page = selectedPage();
    if (refreshKey != lastRefreshKey_) {
        const QString signature = result ? result->columns.join(u'|') : QStringLiteral("none");
        lastRefreshKey_ = refreshKey;
        lastPage_ = page;
        // A result still on its way to being sorted is not this one.
        pendingSort_.reset();
        ++sortGeneration_;
        // Other columns make the old view state meaningless. With the same columns, as after a
        // refresh, the sort column stays and the rebuild applies it to the new rows; only the
        // selected row indexes go, as they counted rows of the old result.
        if (signature != lastColumnsSignature_) {
            lastColumnsSignature_ = signature;
            state_.resetResultViewState();
        } else {
            state_.selectedResultRowIndexes = RowIndexSet();
        }
        rebuildResultRowCaches();
        return;
    }
    if (page != lastPage_) {
        lastPage_ = page;
        rebuildResultRowCaches();
    }
}

// The sort is remembered by column name, so it has to be found again in each result. A name that
// is absent gives no index, and the server's order then stands. Among duplicate names the first
// one counts.
std::optional<qsizetype> QueryResultsPane::sortColumnIndex(const QueryResult &result) const
{
    if (!state_.resultSortColumn)
        return std::nullopt;
    const qsizetype index = result.columns.indexOf(*state_.resultSortColumn);
    return index >= 0 ? std::optional<qsizetype>(index) : std::nullopt;
}

// Empties what describes a SELECT. A sort under way and the view state are not touched, and a
// callback that shares the old page keeps it alive after shownPage_ lets go.
void QueryResultsPane::clearCaches()
{
    order_.reset();
    orderKey_.reset();
    visibleColumns_.clear();
    displayedRows_ = 0;
    pageStart_ = 0;
    pageRows_ = 0;
    pageDisplay_ = ResultRows();
    appliedSortColumn_.reset();
    shownPage_.reset();
}

// Each step feeds the next: visible columns give the rows per page, these the last page, then come
// the order, the slice and its texts. Errors and statements without rows only clear the caches and
// switch the page. The view model is known to exist past the first check, since selectedResult
// found a result in it.
void QueryResultsPane::rebuildResultRowCaches()
{
    const QueryResult *result = selectedResult();
    if (!result || result->error || !result->isSelect) {
        clearCaches();
        syncShown();
        return;
    }
    visibleColumns_ = QueryResultLayout::visibleColumnIndexes(result->columns.size(), state_.showAllResultColumns);
    lastPageSize_ = PreferenceValues::integer(preferences_, pageSizeKey, 100);
    rowsPerPage_ = QueryResultLayout::rowsPerPage(visibleColumns_.size(), lastPageSize_);
    displayedRows_ = result->rows.rowCount();
    // Pages count from 0. A larger page size or a shorter result can leave the tab beyond the end:
    // with 3 pages the last is 2, so a tab on page 4 is sent to 2.
    const qint64 lastPage = QueryResultLayout::pageCount(displayedRows_, rowsPerPage_) - 1;
    if (selectedPage() > lastPage) {
        // The setter's change brings the rebuild of that page.
        vm_->setSelectedQueryTabResultPage(lastPage);
        return;
    }

    // The order: the server's, or a sorted one made for this result.
    appliedSortColumn_.reset();
    appliedSortAscending_ = true;
    if (const std::optional<qsizetype> column = sortColumnIndex(*result)) {
        // The key ties an order to one result, column and direction. Turning a page finds the same
        // key and reuses the order; a refresh changes refreshID, and the sort is made again.
        const OrderKey key{result->refreshID, *column, state_.resultSortAscending};
        if (orderKey_ != key) {
            order_.reset();
            orderKey_.reset();
            // A result of exactly 20000 rows is still sorted here; one of 20001 goes to the
            // worker, unless a sort with this very key is already on its way.
            if (result->rows.rowCount() <= synchronousSortLimit) {
                order_ = std::make_shared<const std::vector<qint32>>(
                    ResultRowOrder::sorted(result->rows, *column, state_.resultSortAscending));
                orderKey_ = key;
            } else if (!pendingSort_ || !(pendingSort_->key == key)) {
                // Shown in the server's order, without an arrow, until it comes.
                startSort(*result, key, state_.resultSortColumn);
            }
        }
        // The arrow follows the order really in place, not the wish in state_: while a worker
        // sorts, the keys differ and no sort column is reported.
        if (orderKey_ == key) {
            appliedSortColumn_ = state_.resultSortColumn;
            appliedSortAscending_ = state_.resultSortAscending;
        }
    } else {
        // A null order means the server's, so pageRowNumbers then counts straight through the
        // rows.
        order_.reset();
        orderKey_.reset();
    }

    // With 250 rows at 100 a page, page 2 starts at 200, ends at 250 and holds 50 rows.
    const qint64 page = std::min(lastPage, selectedPage());
    pageStart_ = std::min(displayedRows_, page * rowsPerPage_);
    const qint64 end = std::min(displayedRows_, pageStart_ + rowsPerPage_);
    pageRows_ = std::max<qint64>(0, end - pageStart_);
    ResultRows display;
    // Display row r belongs to rows[r] and display cell c to visibleColumns_[c]; applyGrid passes
    // the same lists on, so their order must agree.
    const std::vector<qint32> rows = pageRowNumbers();
    for (const qint32 row : rows) {
        display.beginRow();
        for (const qsizetype column : std::as_const(visibleColumns_)) {
            // Null is tested first, so that it stays distinct from an empty text. Byte columns get
            // their own formatting instead of being read as text.
            if (result->rows.isNull(row, column))
                display.appendNull();
            else if (result->byteColumns.value(column))
                display.appendCell(ResultDisplayText::ofBytes(result->rows.cellBytes(row, column)).toUtf8());
            else
                display.appendCell(ResultDisplayText::of(result->rows.cellView(row, column)).toUtf8());
        }
    }
    // Must be in place before applyGrid, which reads the page's texts from this member.
    pageDisplay_ = std::move(display);
    applyGrid(*result);
    syncShown();
}

// For a page starting at 200 this gives 200, 201 and so on in the server's order, or the entries
// 200, 201 and so on of the sorted list.
std::vector<qint32> QueryResultsPane::pageRowNumbers() const
{
    std::vector<qint32> rows;
    rows.reserve(pageRows_);
    for (qint64 position = pageStart_; position < pageStart_ + pageRows_; ++position)
        rows.push_back(order_ ? (*order_)[position] : qint32(position));
    return rows;
}

// Clicks on one header go round: ascending, descending, then back to the server's order; another
// header starts at ascending. For a big result state_ stays unchanged until the worker delivers,
// so the old order and arrow remain on show together.
void QueryResultsPane::toggleResultSort(const QString &column)
{
    if (!vm_)
        return;
    std::optional<QString> nextColumn = column;
    bool nextAscending = true;
    if (state_.resultSortColumn == column) {
        if (state_.resultSortAscending)
            nextAscending = false;
        else
            nextColumn.reset();
    }
    const QueryResult *result = selectedResult();
    // Stays -1 without a result, when the sort is being switched off, or for a name the result
    // lacks; all three take the direct path below.
    const qsizetype index = result && nextColumn ? result->columns.indexOf(*nextColumn) : -1;
    if (result && index >= 0 && result->rows.rowCount() > synchronousSortLimit) {
        const OrderKey key{result->refreshID, index, nextAscending};
        if (!(orderKey_ == key)) {
            // Applied when sorted; a newer click replaces this one.
            startSort(*result, key, nextColumn);
            return;
        }
    }
    // Drops a sort still running in the worker, which would otherwise replace this choice when it
    // finishes.
    ++sortGeneration_;
    pendingSort_.reset();
    state_.resultSortColumn = nextColumn;
    state_.resultSortAscending = nextAscending;
    // The rebuild is called outright: if page 0 was already selected, followTabs would see no move
    // and the new order would not be shown.
    vm_->setSelectedQueryTabResultPage(0);
    rebuildResultRowCaches();
}

// Replaces any earlier request without stopping its worker. If sort 5 is followed by sort 6, the
// first still runs to its end, but its handler finds generation 6 pending and leaves.
void QueryResultsPane::startSort(const QueryResult &result, const OrderKey &key, std::optional<QString> column)
{
    const quint64 generation = ++sortGeneration_;
    pendingSort_ = PendingSort{generation, key, column};
    auto *watcher = new QFutureWatcher<std::vector<qint32>>(this);
    // Connected before setFuture, so that even a sort that ends at once is reported. The handler
    // runs on the pane's thread and may therefore touch the caches.
    QObject::connect(watcher, &QFutureWatcher<std::vector<qint32>>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (!pendingSort_ || pendingSort_->generation != generation || !vm_)
            return;
        // Copied first, because the reset on the next line destroys the original.
        const PendingSort done = *pendingSort_;
        pendingSort_.reset();
        const QueryResult *now = selectedResult();
        // Row numbers fit only the result they were sorted from; after a switch to another tab
        // they would point at unrelated rows.
        if (!now || now->refreshID != done.key.refreshID)
            return;
        order_ = std::make_shared<const std::vector<qint32>>(watcher->result());
        orderKey_ = done.key;
        state_.resultSortColumn = done.column;
        state_.resultSortAscending = done.key.ascending;
        // Order, page 0, caches, arrow and footer together, in this turn.
        lastPage_ = 0;
        // As lastPage_ is already 0, the setter's signal causes no rebuild of its own in
        // followTabs. The call below finds orderKey_ matching the state and takes the order
        // without sorting again.
        vm_->setSelectedQueryTabResultPage(0);
        rebuildResultRowCaches();
    });
    // The lambda holds its own rows value and plain settings, so the worker reads neither the pane
    // nor the view model, and the tab may change meanwhile.
    watcher->setFuture(QtConcurrent::run([rows = result.rows, column = key.column, ascending = key.ascending] {
        return ResultRowOrder::sorted(rows, column, ascending);
    }));
}

// Bundles result, row numbers, columns and texts into a page of its own, so callbacks keep working
// on the page they were made for even after the tab has moved on.
void QueryResultsPane::applyGrid(const QueryResult &result)
{
    auto shown = std::make_shared<QueryResultPage>();
    shown->result = result;
    shown->rowNumbers = pageRowNumbers();
    shown->visibleColumns = visibleColumns_;
    shown->displayRows = pageDisplay_;
    shownPage_ = shown;

    NativeDataGrid::Value value;
    // Replaces the whole callbacks part of the value, so it has to come before the pane's own
    // settings below.
    if (pageCallbacks_)
        static_cast<GridCallbacks &>(value) = pageCallbacks_(shownPage_);
    for (const qsizetype column : std::as_const(visibleColumns_))
        value.columns.append(result.columns.at(column));
    value.rows = pageDisplay_;
    // Gives the number of rows before this page: a start of 200 at 100 a page is page 2, hence
    // offset 200. The test avoids a division by zero.
    const qint64 page = rowsPerPage_ > 0 ? pageStart_ / rowsPerPage_ : 0;
    value.rowNumberOffset = page * rowsPerPage_;
    value.selectedRowIndexes = state_.selectedResultRowIndexes;
    value.sortColumn = appliedSortColumn_;
    value.sortAscending = appliedSortAscending_;
    value.footerHeight = QueryResultsFooter::footerHeight;
    value.footer = footer_;
    value.scrollResetID = QueryResultLayout::scrollResetID(result, selectedPage());
    // The reader looks up the selected tab each time it is called and gives the origin if there is
    // none. The writer only notes the offset and lets the timer store it.
    value.scrollPosition = NativeDataGrid::ScrollPositionBinding{
        [this] {
            if (!vm_)
                return QPointF();
            const std::optional<qsizetype> index = vm_->selectedQueryTabIndex();
            return index ? vm_->queryTabs().at(*index).resultScrollPosition : QPointF();
        },
        [this](const QPointF &position) { storeScrollPosition(position); }};
    value.onSelectionChange = [this](const RowIndexSet &rows) { state_.selectedResultRowIndexes = rows; };
    value.onColumnHeaderClick = [this](const QString &column) { toggleResultSort(column); };
    grid_->apply(value);
    footer_->show();
    syncFooter();
}

// Reads the row counts and the page start from the caches, so after a change of rows it must run
// after the rebuild. It can run alone when only the running query or the editor's text changed.
void QueryResultsPane::syncFooter()
{
    const QueryResult *result = selectedResult();
    if (!result || !vm_)
        return;
    QueryResultsFooter::Content content;
    content.time = QueryResultLayout::executionTimeText(result->executionTime);
    content.autoLimit = QueryResultLayout::autoLimitText(*result);
    content.autoLimitReached = QueryResultLayout::autoLimitReached(*result);
    content.canRunFull = !vm_->isRunningQuery();
    content.columnMode = QueryResultLayout::columnModeText(result->columns.size(), state_.showAllResultColumns);
    content.rowRange = QueryResultLayout::rowRangeText(displayedRows_, pageStart_, pageRows_);
    const qint64 pages = QueryResultLayout::pageCount(displayedRows_, rowsPerPage_);
    // Limited to the last page, as the tab's number may not be corrected yet. With 3 pages and
    // current at 2, there is a previous page but no next one.
    const qint64 current = std::min(selectedPage(), pages - 1);
    content.hasPreviousPage = current >= 1;
    content.hasNextPage = current < pages - 1;
    // Refresh also needs text in the editor, unlike Run Full. editorIsEmpty_ starts as true, so
    // Refresh stays off until setEditorIsEmpty says otherwise.
    content.canRefresh = !editorIsEmpty_ && !vm_->isRunningQuery();
    footer_->setContent(content);
}

void QueryResultsPane::setEditorIsEmpty(bool isEmpty)
{
    editorIsEmpty_ = isEmpty;
    syncFooter();
}

// The order of the tests is the precedence: loading hides even an existing result, and an error
// wins over isSelect. Texts are set before their page is raised. The grid is not refilled here; it
// shows what applyGrid last gave it.
void QueryResultsPane::syncShown()
{
    const QueryResult *result = selectedResult();
    if (vm_ && vm_->isLoading()) {
        stack_->setCurrentWidget(running_);
    } else if (!result) {
        stack_->setCurrentWidget(empty_);
    } else if (result->error) {
        error_->setText(*result->error);
        stack_->setCurrentWidget(errorPage_);
    } else if (result->isSelect) {
        stack_->setCurrentWidget(grid_);
    } else {
        summary_->setText(result->summaryText());
        stack_->setCurrentWidget(summaryPage_);
    }
}

// Derived from the stack itself, so it can't drift from what is on screen. Whatever matches no
// other page is the grid.
QueryResultsPane::Shown QueryResultsPane::shown() const
{
    QWidget *current = stack_->currentWidget();
    if (current == running_)
        return Shown::running;
    if (current == empty_)
        return Shown::empty;
    if (current == errorPage_)
        return Shown::error;
    if (current == summaryPage_)
        return Shown::summary;
    return Shown::grid;
}

// Counts 4 bytes for each reserved row number, so a sorted result of 100000 rows adds at least
// 400000 bytes; in the server's order that share is 0. The page shared through shownPage_ is not
// counted.
qsizetype QueryResultsPane::cacheBytes() const
{
    return (order_ ? qsizetype(order_->capacity() * sizeof(qint32)) : 0) + pageDisplay_.allocatedBytes()
        + visibleColumns_.capacity() * qsizetype(sizeof(qsizetype));
}

// The tab's id is kept with the offset because another tab may be selected before the timer fires.
// Only the latest offset is kept.
void QueryResultsPane::storeScrollPosition(const QPointF &position)
{
    if (!vm_)
        return;
    const std::optional<qsizetype> index = vm_->selectedQueryTabIndex();
    if (!index)
        return;
    pendingScroll_ = std::make_pair(vm_->queryTabs().at(*index).id, position);
    scrollPause_.start();
}

// Serves both the timer and direct calls, so it stops the timer first; with nothing pending it
// does nothing.
void QueryResultsPane::flushScrollPosition()
{
    scrollPause_.stop();
    if (!pendingScroll_ || !vm_)
        return;
    // Taken out before the setter runs, so a call that comes back here finds nothing to write
    // twice. The setter writes to the selected tab only, so an offset from another tab is dropped.
    // If no tab id is set, the tab at the selected index is compared instead.
    const auto [tab, position] = *pendingScroll_;
    pendingScroll_.reset();
    // Only into the tab it was scrolled in.
    if (vm_->selectedQueryTabID() == tab || (!vm_->selectedQueryTabID() && vm_->selectedQueryTabIndex()
                                                 && vm_->queryTabs().at(*vm_->selectedQueryTabIndex()).id == tab))
        vm_->setSelectedQueryTabScrollPosition(position.x(), position.y());
}
