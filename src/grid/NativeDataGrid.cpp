/*
 * Joins the table view, its model and the interaction rules into one widget that is fed whole
 * values. The first value builds the content; each later one is compared with what the model
 * holds, and only differing content is replaced. Table events go through handlers into the
 * interaction, whose view requests come back here to repaint, open or close the editor. Callbacks
 * are taken first, then content, then selection and scroll position, because the scroll range
 * depends on the column widths. Two flags keep the grid's own scrolling from being reported as the
 * user's.
 */
#include "grid/NativeDataGrid.h"

#include "grid/ContextMenuTableView.h"
#include "grid/GridCellDelegate.h"
#include "grid/GridLog.h"
#include "grid/GridMetrics.h"
#include "grid/GridTableModel.h"
#include "grid/RowNumberHeader.h"
#include "look/Typography.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int rowHeight = 20;

int pixels(double points)
{
    // Rounds up so that a fraction of a pixel does not cut text: 66.5 becomes 67.
    return int(std::ceil(points));
}

// The table's top-left corner, above the row numbers, shows "#".
class CornerTitle : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *corner = qobject_cast<QWidget *>(watched);
        // Other events go on to the corner button itself.
        if (!corner || event->type() != QEvent::Paint)
            return false;
        QPainter painter(corner);
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        option.text = QStringLiteral("#");
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
        // Stops the event here, so the button does not paint over the title.
        return true;
    }
};

}  // namespace

NativeDataGrid::NativeDataGrid(QWidget *parent)
    : QWidget(parent),
      m_model(new GridTableModel(this)),
      m_table(new ContextMenuTableView(this)),
      m_rowNumbers(new RowNumberHeader(m_table)),
      m_footerStrip(new QWidget(this))
{
    m_model->setPalette(palette());
    m_table->setVerticalHeader(m_rowNumbers);
    m_table->setModel(m_model);
    auto *delegate = new GridCellDelegate(m_table);
    m_table->setItemDelegate(delegate);
    QObject::connect(delegate, &GridCellDelegate::editEnded, this, &NativeDataGrid::endEdit);
    m_table->setObjectName(QStringLiteral("gridTable"));
    m_table->setFont(Typography::monospacedFont(12));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    // The selection lives in the interaction and is painted through the model's colour roles, so
    // the view must not keep a second one.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // Editors open only through openEditor, never by the view's own triggers.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setCornerButtonEnabled(false);

    m_rowNumbers->setMinimumSectionSize(rowHeight);
    m_rowNumbers->setDefaultSectionSize(rowHeight);

    QHeaderView *columns = m_table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    // The same limit as the estimated widths, so dragging cannot make a column narrower than its
    // smallest starting width.
    columns->setMinimumSectionSize(int(minimumColumnWidth));
    columns->setStretchLastSection(false);
    columns->setSectionsMovable(false);
    columns->setSectionsClickable(true);
    columns->setHighlightSections(false);
    // The sort arrow is part of the header text, so the style's own indicator would show it twice.
    columns->setSortIndicatorShown(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setTextElideMode(Qt::ElideRight);
    QObject::connect(columns, &QHeaderView::sectionClicked, this, &NativeDataGrid::handleHeaderClick);

    // The table view offers no accessor for its corner button, so it is looked up by type among
    // the direct children.
    if (auto *corner = m_table->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(new CornerTitle(this));

    QObject::connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &NativeDataGrid::handleScroll);
    QObject::connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &NativeDataGrid::handleScroll);

    installHandlers();

    m_footerStrip->setObjectName(QStringLiteral("gridFooter"));
    auto *footerLayout = new QVBoxLayout(m_footerStrip);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    // Stays hidden until updateFooter gets a footer with a height above zero.
    m_footerStrip->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footerStrip);
}

void NativeDataGrid::installHandlers()
{
    // The order must match the fields of ViewRequests: repaint, open, close, focus. Three of them
    // have the same type, so a swap would still compile.
    m_interaction.setViewRequests({[this] { showSelection(); },
                                   [this](const CellCoordinate &cell) { openEditor(cell); },
                                   [this] { closeEditor(); },
                                   [this] { m_table->setFocus(Qt::MouseFocusReason); }});
    // Shared by the table and the row numbers, so a press right of the last column selects the row
    // just like a press on its number.
    const auto pressRowNumber = [this](int row, Qt::KeyboardModifiers modifiers) {
        return m_interaction.pressRowNumber(row, modifiers);
    };
    m_table->rowHeaderMouseDownHandler = pressRowNumber;
    m_rowNumbers->rowHeaderMouseDownHandler = pressRowNumber;
    m_table->dataCellMouseDownHandler = [this](int row, int column, Qt::KeyboardModifiers modifiers, int clicks) {
        return m_interaction.pressDataCell(row, column, modifiers, clicks);
    };
    m_table->doubleActionHandler = [this](std::optional<int> row, std::optional<int> column) {
        m_interaction.doubleClickElsewhere(row, column);
    };
    m_table->belowRowsMouseDownHandler = [this] { m_interaction.pressBelowRows(); };
    m_table->rowMoveHandler = [this](int step, bool extend) {
        // Without rows there is no answer and nothing to scroll to.
        if (const std::optional<qint64> row = m_interaction.moveRowSelection(step, extend))
            m_table->showRow(int(*row));
    };
    m_table->selectAllHandler = [this] { m_interaction.selectAllRows(); };
    m_table->copyActionHandler = [this] { return m_interaction.performCopyAction(); };
    m_table->dataCellContextMenuHandler = [this](int row, int column) {
        return contextMenu(m_interaction.dataCellContextMenu(row, column));
    };
    m_table->menuBuilder = [this](int row, std::optional<int> column) {
        return contextMenu(m_interaction.rowContextMenu(row, column, true));
    };
    // The row numbers' one column stands for the first data column.
    m_rowNumbers->menuBuilder = [this](int row) { return contextMenu(m_interaction.rowContextMenu(row, 0, false)); };
}

void NativeDataGrid::apply(const Value &value)
{
    if (m_created)
        update(value);
    else
        create(value);
}

void NativeDataGrid::create(const Value &value)
{
    m_created = true;
    takeCallbacks(value);
    // Remembered now, so that the first update does not take the initial ID for a reset request.
    m_lastScrollResetID = value.scrollResetID;
    m_isInitializingScrollPosition = true;
    m_model->setRowNumberOffset(value.rowNumberOffset);
    m_model->setSort(value.sortColumn, value.sortAscending);
    // Widths must be set before the scroll position is restored, since they determine how far the
    // table can scroll.
    rebuildColumns(value.columns, value.rows);
    // Passed as changed columns because there is no earlier content an edit could belong to.
    m_interaction.replaceContent(value.columns.size(), value.rows, true);
    m_interaction.applyOwnerSelection(value.selectedRowIndexes);
    applyRowHeaderWidth();
    updateFooter(value);
    restoreScrollPosition(boundX(value));
    // Layout during creation settles on the next event-loop turn; until then
    // no movement is the user's, and the offset is restored once more.
    QTimer::singleShot(0, this, [this, binding = value.scrollPosition] {
        if (binding)
            restoreScrollPosition(binding->get().x());
        // Cleared with or without a binding; otherwise handleScroll would stay silent for good.
        m_isInitializingScrollPosition = false;
    });
}

void NativeDataGrid::update(const Value &value)
{
    // An open inline edit keeps the commit callback it started with, so swapping callbacks here
    // does not redirect it.
    takeCallbacks(value);
    const bool resetDue = m_lastScrollResetID != value.scrollResetID;
    m_lastScrollResetID = value.scrollResetID;
    updateFooter(value);

    // All comparisons are made before the setters and replaceContent below overwrite the model's
    // old state.
    const bool columnsSame = m_model->columns() == value.columns;
    // Rows count as the same by shared storage, not by comparing their cells.
    const bool rowsSame = m_model->rows().sharesStorageWith(value.rows);
    const bool offsetSame = m_model->rowNumberOffset() == value.rowNumberOffset;
    // Only the log message needs this; setSort updates the headers itself.
    const bool sortChanged = m_model->sortColumn() != value.sortColumn || m_model->sortAscending() != value.sortAscending;
    m_model->setSort(value.sortColumn, value.sortAscending);
    m_model->setRowNumberOffset(value.rowNumberOffset);

    if (!columnsSame || !rowsSame) {
        qCInfo(gridLog).noquote() << QStringLiteral(
                                         "Grid reload [rows=%1, columns=%2, columnNamesChanged=%3, rowsChanged=%4, "
                                         "sortStateChanged=%5, selectedRows=%6]")
                                         .arg(value.rows.rowCount())
                                         .arg(value.columns.size())
                                         .arg(!columnsSame ? "true" : "false", !rowsSame ? "true" : "false",
                                              sortChanged ? "true" : "false")
                                         .arg(value.selectedRowIndexes.count());
    }
    if (!columnsSame || !rowsSame)
        replaceContent(value, !columnsSame);
    // Reads the row count from the model, so it has to follow the replacement of the rows.
    applyRowHeaderWidth();
    applySelection(value.selectedRowIndexes);

    // A reset wins over restoring the old offset. The binding is set to zero by hand because the
    // scrolling in resetScrollPosition is not reported.
    if (resetDue) {
        if (value.scrollPosition)
            value.scrollPosition->set(QPointF(0, 0));
        resetScrollPosition();
    } else if (!columnsSame || !rowsSame || !offsetSame) {
        // A new row offset alone, with the same rows and columns, also brings back the bound
        // position.
        restoreScrollPosition(boundX(value));
    }
}

void NativeDataGrid::takeCallbacks(const Value &value)
{
    GridCallbacks callbacks = value;
    // The interaction calls this one without a test, and calling an empty std::function throws.
    if (!callbacks.onCopySelectedCells)
        callbacks.onCopySelectedCells = GridCallbacks().onCopySelectedCells;
    m_interaction.setCallbacks(callbacks);
    // Cleared first, so that a value without a binding stops the reports of an earlier one.
    m_onScrollPositionChange = nullptr;
    if (value.scrollPosition)
        m_onScrollPositionChange = value.scrollPosition->set;
}

void NativeDataGrid::rebuildColumns(const QStringList &columns, const ResultRows &rows)
{
    // The content comes first, because the header has no sections to resize until the model has
    // columns.
    m_model->setContent(columns, rows);
    QHeaderView *header = m_table->horizontalHeader();
    for (int column = 0; column < columns.size(); ++column) {
        // A five-character name over cells of at most six characters needs 5 × 8.5 + 24 = 66.5, so
        // the column becomes 67 pixels wide.
        header->resizeSection(column, pixels(estimatedColumnWidth(columns[column], column, rows)));
    }
}

void NativeDataGrid::applyRowHeaderWidth()
{
    // Offset 0 with 10000 rows has five digits: (5 + 1) × 8.5 + 10 = 61 pixels. Offset 100 with 50
    // rows would need 44 and gets the minimum of 46.
    m_rowNumbers->setSectionWidth(pixels(rowHeaderWidth(m_model->rowNumberOffset(), m_model->rows().rowCount())));
}

void NativeDataGrid::applySelection(const RowIndexSet &rows)
{
    m_interaction.applyOwnerSelection(rows);
}

void NativeDataGrid::replaceContent(const Value &value, bool columnsChanged)
{
    struct TypedText {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };
    // What the user has typed exists only in the editor, so it is saved before the model's reset
    // takes the editor away.
    std::optional<TypedText> typed;
    if (m_editor) {
        typed = TypedText{m_editor->text(), m_editor->cursorPosition(), m_editor->selectionStart(),
                          int(m_editor->selectedText().size())};
    }
    // The model's reset closes the open editor without a word.
    m_editor = nullptr;
    if (columnsChanged) {
        rebuildColumns(value.columns, value.rows);
    } else {
        // A reset would give every column the default width: keep the user's.
        QHeaderView *header = m_table->horizontalHeader();
        // Read before the reset and put back after it, section by section.
        QList<int> widths;
        for (int column = 0; column < header->count(); ++column)
            widths.append(header->sectionSize(column));
        m_model->setContent(value.columns, value.rows);
        for (int column = 0; column < widths.size(); ++column)
            header->resizeSection(column, widths[column]);
    }
    // Runs after the model has its new rows, because reopening the editor needs an index into
    // them. If the interaction ends the edit instead, it calls closeEditor, which finds no editor
    // left and clears the model's editing cell.
    if (!m_interaction.replaceContent(value.columns.size(), value.rows, columnsChanged) || !typed)
        return;
    // Calls the view side directly and not the interaction, so the edit keeps its original row
    // snapshot and commit callback.
    openEditor(*m_interaction.activeInlineEdit());
    if (!m_editor)
        return;
    // Puts the typed text back in place of the cell's stored one.
    m_editor->setText(typed->text);
    if (typed->selectionStart >= 0)
        m_editor->setSelection(typed->selectionStart, typed->selectionLength);
    m_editor->setCursorPosition(typed->cursor);
}

void NativeDataGrid::showSelection()
{
    // The model holds copies and signals nothing for them, so both viewports are repainted by
    // hand.
    m_model->setSelectedRows(m_interaction.selectedRowIndexes());
    m_model->setSelectedCells(m_interaction.selectedCells());
    m_table->viewport()->update();
    m_rowNumbers->viewport()->update();
}

void NativeDataGrid::openEditor(const CellCoordinate &cell)
{
    // Set before opening, since the model marks only this cell as editable.
    m_model->setEditingCell(cell);
    // Null if no line edit was opened; replaceContent checks for that before it restores typed
    // text.
    m_editor = qobject_cast<QLineEdit *>(m_table->openEditor(m_model->index(int(cell.row), int(cell.col))));
}

void NativeDataGrid::closeEditor()
{
    m_model->setEditingCell(std::nullopt);
    QPointer<QLineEdit> editor = m_editor;
    // Cleared before the table closes the editor, so that endEdit ignores a focus loss caused by
    // the closing.
    m_editor = nullptr;
    m_table->closeOpenEditor(editor);
    // The cell may belong to a selected row and get its highlight back now.
    m_table->viewport()->update();
}

void NativeDataGrid::endEdit(QWidget *editor, GridCellDelegate::EditEnd end)
{
    // Drops late signals from an editor that has already been closed or replaced.
    if (!editor || editor != m_editor)
        return;
    switch (end) {
    case GridCellDelegate::EditEnd::commitByKey:
        // The text is read before the call, which clears m_editor while it ends the edit.
        m_interaction.commitInlineEdit(m_editor->text());
        // Ending by key returns the focus to the table so that the arrow keys work on. After a
        // focus loss it stays where the user put it.
        m_table->setFocus(Qt::OtherFocusReason);
        return;
    case GridCellDelegate::EditEnd::commitByFocusLoss:
        m_interaction.commitInlineEdit(m_editor->text());
        return;
    case GridCellDelegate::EditEnd::cancel:
        m_interaction.cancelInlineEdit();
        m_table->setFocus(Qt::OtherFocusReason);
        return;
    }
}

std::unique_ptr<QMenu> NativeDataGrid::contextMenu(const QList<GridInteraction::MenuEntry> &entries)
{
    // An empty list means no menu at all, which the handlers pass on as null.
    if (entries.isEmpty())
        return nullptr;
    auto menu = std::make_unique<QMenu>(m_table);
    menu->setObjectName(QStringLiteral("gridContextMenu"));
    for (const GridInteraction::MenuEntry &entry : entries) {
        if (!entry.action) {
            menu->addSeparator();
            continue;
        }
        QAction *item = menu->addAction(entry.title);
        // The action is captured by value because the entries may be gone when the item is
        // triggered.
        QObject::connect(item, &QAction::triggered, this,
                         [this, action = *entry.action] { m_interaction.perform(action); });
    }
    return menu;
}

void NativeDataGrid::updateFooter(const Value &value)
{
    if (value.footer != m_footer) {
        // Deferred, so that an event the old footer is still handling can finish.
        if (m_footer)
            m_footer->deleteLater();
        m_footer = value.footer;
        // Adding it to the layout also makes the strip its parent.
        if (m_footer)
            m_footerStrip->layout()->addWidget(m_footer);
    }
    // A height of zero hides the footer but keeps it for a later value.
    const bool shown = m_footer && value.footerHeight > 0;
    m_footerStrip->setFixedHeight(shown ? pixels(value.footerHeight) : 0);
    m_footerStrip->setVisible(shown);
}

void NativeDataGrid::handleHeaderClick(int section)
{
    const auto &onColumnHeaderClick = m_interaction.callbacks().onColumnHeaderClick;
    // Checks the section against the model's columns before it is used as an index.
    if (section >= 0 && section < m_model->columns().size() && onColumnHeaderClick)
        onColumnHeaderClick(m_model->columns()[section]);
}

void NativeDataGrid::handleScroll()
{
    // Only the user's movements are reported, never the grid's own.
    if (m_isInitializingScrollPosition || m_isRestoringScrollPosition || !m_onScrollPositionChange)
        return;
    // Only the horizontal offset is reported, with 0 for the vertical one, even when the vertical
    // bar moved.
    m_onScrollPositionChange(QPointF(m_table->horizontalScrollBar()->value(), 0));
}

void NativeDataGrid::restoreScrollPosition(std::optional<double> x)
{
    if (!x)
        return;
    // Pending layout is carried out first, otherwise the bar's maximum could still belong to the
    // old widths. With a maximum of 320, a bound offset of 500 ends at 320.
    layout()->activate();
    m_table->layoutNow();
    QScrollBar *bar = m_table->horizontalScrollBar();
    // The scroll bar's maximum is the table's width beyond its viewport.
    const int target = int(std::lround(std::clamp(*x, 0.0, double(std::max(0, bar->maximum())))));
    if (bar->value() == target)
        return;
    // The bar signals its new value inside setValue, so the flag has to surround the call.
    m_isRestoringScrollPosition = true;
    bar->setValue(target);
    m_isRestoringScrollPosition = false;
}

void NativeDataGrid::resetScrollPosition()
{
    // Raised before the layout as well, since that can move the bars by itself.
    m_isRestoringScrollPosition = true;
    layout()->activate();
    m_table->layoutNow();
    m_table->horizontalScrollBar()->setValue(0);
    m_table->verticalScrollBar()->setValue(0);
    m_isRestoringScrollPosition = false;
}

std::optional<double> NativeDataGrid::boundX(const Value &value)
{
    // No binding means no opinion on the position: restoreScrollPosition then leaves the table
    // where it is.
    if (!value.scrollPosition)
        return std::nullopt;
    return value.scrollPosition->get().x();
}

void NativeDataGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The model keeps its own copies of the colours, so they must be taken again before the
        // repaint.
        m_model->setPalette(palette());
        m_table->viewport()->update();
    }
    QWidget::changeEvent(event);
}
