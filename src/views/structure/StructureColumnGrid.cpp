/*
 * Shows the columns of a table as rows, sizes the sections to the viewport and runs the drag that
 * reorders them. A left press arms a row, and a move past the drag distance starts a blocking drag
 * whose events come back to the drag handlers here. They reduce the pointer to a hovered column
 * id, which goes to the model together with the dragged name so that the target row is painted. A
 * timer scrolls while a row near an edge is hovered. Hovered state is kept by id rather than row
 * number, because a reload can replace the rows in the middle of a drag.
 */
#include "views/structure/StructureColumnGrid.h"

#include "views/structure/StructureAutoscroll.h"
#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/structure/StructureColumnDelegate.h"
#include "views/structure/StructureColumnModel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int titlePadding = 8;

// Blends the tint over the window background by its alpha and returns an opaque colour. With a
// tint of alpha 0.05, a background channel of 0.9 and a tint channel of 0 give 0.9 * 0.95 = 0.855.
QColor barColor(const QPalette &palette)
{
    QColor bar = Appearance::windowBackground(palette);
    const QColor tint = Appearance::tint(palette, 0.05);
    return QColor::fromRgbF(bar.redF() * (1 - tint.alphaF()) + tint.redF() * tint.alphaF(),
                            bar.greenF() * (1 - tint.alphaF()) + tint.greenF() * tint.alphaF(),
                            bar.blueF() * (1 - tint.alphaF()) + tint.blueF() * tint.alphaF());
}

}

StructureGridHeader::StructureGridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    // sizeHint measures this font and paintSection draws with it, so the bar height follows the
    // text.
    setFont(Typography::font(Typography::Style::subheadline, QFont::Medium));
}

QSize StructureGridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // One pixel more than the text and its padding, for the separator that paintEvent draws along
    // the bottom.
    size.setHeight(QFontMetrics(font()).height() + 2 * titlePadding + 1);
    return size;
}

void StructureGridHeader::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class opens its own on the same
        // viewport, since a widget takes one active painter at a time. The base class then calls
        // paintSection, which draws text alone and so leaves this background visible.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), barColor(palette()));
        painter.fillRect(QRect(0, viewport()->height() - 1, viewport()->width(), 1), Appearance::separator(palette()));
    }
    QHeaderView::paintEvent(event);
}

void StructureGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    painter->save();
    painter->setFont(font());
    painter->setPen(Appearance::secondaryLabel(palette()));
    // The inset of 12 matches the side padding counted in StructureColumnModel::sectionWidth. The
    // bottom pixel is left out so the title is centred above the separator.
    painter->drawText(rect.adjusted(12, 0, -12, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter->restore();
}

const QString StructureColumnGrid::columnMimeType = QStringLiteral("application/x-sqlvexel-structure-column");

StructureColumnGrid::StructureColumnGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new StructureColumnModel(this))
    , m_delegate(new StructureColumnDelegate(this))
    , m_isOwnDrag([this](const QDropEvent &event) { return event.source() == this; })
{
    setHorizontalHeader(new StructureGridHeader(this));
    // Must come before fitSections, which resizes sections that exist only once the header has a
    // model.
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(StructureColumnDelegate::rowHeight());

    QHeaderView *header = horizontalHeader();
    // A larger minimum would widen a filler of a few pixels and make the grid scroll sideways for
    // nothing.
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
    fitSections();
    // A reset of the model gives the header its default section sizes again.
    QObject::connect(m_model, &QAbstractItemModel::modelReset, this, &StructureColumnGrid::fitSections);

    // Reported on the press, with whichever button, so a row that is then dragged has already been
    // reported as clicked.
    QObject::connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowClicked(index.row());
    });

    // Drops are read here; Qt's own drop indicator and edge scrolling stay off.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setAutoScroll(false);
    m_autoscroll.setTimerType(Qt::PreciseTimer);
    m_autoscroll.setInterval(StructureAutoscroll::stepIntervalMs);
    QObject::connect(&m_autoscroll, &QTimer::timeout, this, &StructureColumnGrid::autoscrollPass);
}

// Needs the model's sections in place. A viewport of 1500 gives the seven columns their full 1318
// and the filler 182; one of 700 leaves the columns at their minimum of 810 and the filler at 0.
void StructureColumnGrid::fitSections()
{
    QHeaderView *header = horizontalHeader();
    int fixed = 0;
    const QList<int> widths = StructureColumnModel::fittedSectionWidths(viewport()->width());
    for (int column = 0; column < StructureColumnModel::filler; ++column) {
        header->resizeSection(column, widths[column]);
        fixed += widths[column];
    }
    // The filler takes what the viewport has beyond the fixed columns, so a
    // wide grid's rows span it and a narrow one scrolls sideways.
    header->resizeSection(StructureColumnModel::filler, qMax(0, viewport()->width() - fixed));
}

void StructureColumnGrid::resizeEvent(QResizeEvent *event)
{
    // Before the base class sets the scroll range from the header's length.
    fitSections();
    QTableView::resizeEvent(event);
}

void StructureColumnGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    m_pressPosition = event->position().toPoint();
    // A press below the last row gives an invalid index, whose row is -1, so neither that nor
    // another button arms a drag.
    m_pressedRow = event->button() == Qt::LeftButton ? indexAt(m_pressPosition).row() : -1;
}

void StructureColumnGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Rows are dragged without being selected in Qt's sense, so the drag
    // starts here rather than in the base class.
    if (m_pressedRow >= 0 && event->buttons().testFlag(Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        startDrag(Qt::MoveAction);
        // Cleared after startDrag, which reads it, so that the same press cannot start a second
        // drag.
        m_pressedRow = -1;
        return;
    }
    QTableView::mouseMoveEvent(event);
}

// The caller owns the returned payload. The range is checked because the rows may have been
// replaced since the press.
QMimeData *StructureColumnGrid::beginColumnDrag(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    // A copy, since a handler of columnDragStarted may replace the rows before the payload is
    // built.
    const QString field = m_model->column(row).field;
    m_draggedColumnField = field;
    m_model->setDropTarget(m_hoveredDropColumnID, m_draggedColumnField);
    emit columnDragStarted();
    auto *data = new QMimeData;
    data->setData(columnMimeType, field.toUtf8());
    return data;
}

void StructureColumnGrid::startDrag(Qt::DropActions)
{
    // The base class would remove the dragged rows after a move; the rows
    // only change with the reloaded structure.
    QMimeData *data = beginColumnDrag(m_pressedRow);
    if (!data)
        return;
    // The grid is the drag's source, which is what the default source check compares with.
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // Blocks until the drag ends, so a drop on this grid is handled before the cleanup below.
    drag->exec(Qt::MoveAction);
    // The drag is over, wherever it ended: a stale name must not start the
    // autoscroll at a later hover.
    endColumnDrag();
}

void StructureColumnGrid::endColumnDrag()
{
    m_autoscroll.stop();
    m_pointerRow.reset();
    // Cleared before the hovered id, because setHoveredDropColumnID hands the current name to the
    // model as well.
    m_draggedColumnField.reset();
    setHoveredDropColumnID(std::nullopt);
}

// An empty check function refuses the drag instead of being called.
bool StructureColumnGrid::takesDrag(const QDropEvent &event) const
{
    // Text from elsewhere naming a column would otherwise restate and move it.
    return event.mimeData() && event.mimeData()->hasFormat(columnMimeType) && m_isOwnDrag && m_isOwnDrag(event);
}

void StructureColumnGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Treated as a first move, so the row under the entry point is targeted at once.
    dragMoveEvent(event);
}

void StructureColumnGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (!takesDrag(*event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    followPointer(event->position().toPoint(), true);
}

// The dragged name stays set, because the drag may come back into the grid.
void StructureColumnGrid::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_autoscroll.stop();
    if (m_pointerRow) {
        const QUuid left = *m_pointerRow;
        m_pointerRow.reset();
        setTargeted(left, false);
    }
    event->accept();
}

void StructureColumnGrid::dropEvent(QDropEvent *event)
{
    if (!takesDrag(*event)) {
        event->ignore();
        return;
    }
    // A drop below the last row is accepted and ends the hover, but reports nothing. The signal
    // goes out last, so its handlers find the drag state already cleared.
    const int row = indexAt(event->position().toPoint()).row();
    m_autoscroll.stop();
    m_pointerRow.reset();
    m_draggedColumnField.reset();
    setHoveredDropColumnID(std::nullopt);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (row >= 0)
        emit columnDropped(QString::fromUtf8(event->mimeData()->data(columnMimeType)), m_model->column(row).field);
}

void StructureColumnGrid::hideEvent(QHideEvent *event)
{
    m_autoscroll.stop();
    QTableView::hideEvent(event);
}

void StructureColumnGrid::followPointer(QPoint position, bool restartAutoscroll)
{
    // Stored before the early return, so an autoscroll pass tests the latest point even after
    // moves within one row.
    m_dragPosition = position;
    const int row = indexAt(position).row();
    const std::optional<QUuid> under = row >= 0 ? std::optional(m_model->column(row).id) : std::nullopt;
    if (under == m_pointerRow)
        return;
    const std::optional<QUuid> hoveredBefore = m_hoveredDropColumnID;
    const std::optional<QUuid> left = std::exchange(m_pointerRow, under);
    if (left)
        setTargeted(*left, false);
    if (under)
        setTargeted(*under, true);
    // Compares the net result of leaving and entering. Moving from a row to the empty area below
    // changes the hovered id to none, and updateAutoscroll then stops the timer.
    if (restartAutoscroll && m_hoveredDropColumnID != hoveredBefore)
        updateAutoscroll();
}

void StructureColumnGrid::setTargeted(const QUuid &row, bool targeted)
{
    if (targeted)
        setHoveredDropColumnID(row);
    else if (m_hoveredDropColumnID == row)
        setHoveredDropColumnID(std::nullopt);
}

// The other methods change the hovered id through here, which keeps the model's drop target in
// step with it.
void StructureColumnGrid::setHoveredDropColumnID(std::optional<QUuid> id)
{
    m_hoveredDropColumnID = id;
    m_model->setDropTarget(m_hoveredDropColumnID, m_draggedColumnField);
}

// Gives -1 when no current row has the id, as can happen after a reload.
int StructureColumnGrid::rowOf(const QUuid &id) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->column(row).id == id)
            return row;
    }
    return -1;
}

void StructureColumnGrid::updateAutoscroll()
{
    m_autoscroll.stop();
    if (!m_draggedColumnField || !m_hoveredDropColumnID)
        return;
    // Started before the first pass, so that a pass answering stop can end the timer. The first
    // step comes at once, the next a full interval later.
    m_autoscroll.start();
    autoscrollPass();
}

void StructureColumnGrid::autoscrollPass()
{
    using StructureAutoscroll::Step;
    // Rows just reloaded are laid out first, so the frame and the scroll
    // range are those of the rows on screen.
    executeDelayedItemsLayout();
    std::optional<StructureAutoscroll::RowFrame> frame;
    const int row = m_hoveredDropColumnID ? rowOf(*m_hoveredDropColumnID) : -1;
    if (row >= 0) {
        // The row's place in the viewport now, read from the view itself.
        const QRect rect = visualRect(m_model->index(row, 0));
        // The lower edge is top plus height because QRect::bottom() is one less: a top of 40 and a
        // height of 30 give 70, not 69.
        if (rect.isValid() && !isRowHidden(row))
            frame = StructureAutoscroll::RowFrame{row, rect.top(), rect.top() + rect.height()};
    }
    switch (StructureAutoscroll::step(frame, viewport()->height(), m_model->rowCount())) {
    case Step::stop:
        m_autoscroll.stop();
        return;
    // The timer keeps running, so a later pass can still scroll.
    case Step::none:
        return;
    // Aims at the hovered row's neighbour: with row 5 hovered, up brings row 4 to the top edge and
    // down brings row 6 to the bottom edge. The pointer is then followed without a restart, which
    // would run the next pass immediately instead of after the interval.
    case Step::up:
        scrollTo(m_model->index(row - 1, 0), QAbstractItemView::PositionAtTop);
        break;
    case Step::down:
        scrollTo(m_model->index(row + 1, 0), QAbstractItemView::PositionAtBottom);
        break;
    }
    // No move events come while the pointer rests: the row now under it
    // becomes the hovered one, and the cadence goes on.
    followPointer(m_dragPosition, false);
}
