#pragma once

#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

class QMimeData;

class StructureColumnDelegate;
class StructureColumnModel;

// The column titles, pinned over the rows: subheadline text in the secondary
// colour on the bar tint, 8 above and below.
class StructureGridHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit StructureGridHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
};

// The column grid: fixed column widths (1318 in all) and an empty filler that
// takes the rest, so the rows span a wider viewport and a narrower one scrolls
// sideways. A press on a row selects it (never clears it); there is no hover
// highlight and no selection of Qt's own.
//
// Rows are dragged onto rows to reorder the columns. The grid moves no row
// itself: it reports the drop, and the new order comes from the structure
// reload after the change. Only drags that started in this grid are taken.
// While a drag hovers a row near the top or bottom edge, the grid scrolls one
// row per pass and finds the row under the resting pointer again.
class StructureColumnGrid : public QTableView {
    Q_OBJECT

public:
    // The payload type of a column drag: the column's name in UTF-8.
    static const QString columnMimeType;

    explicit StructureColumnGrid(QWidget *parent = nullptr);

    StructureColumnModel *columnModel() const { return m_model; }
    StructureColumnDelegate *columnDelegate() const { return m_delegate; }

    // The column being dragged and the row the drag hovers.
    const std::optional<QString> &draggedColumnField() const { return m_draggedColumnField; }
    const std::optional<QUuid> &hoveredDropColumnID() const { return m_hoveredDropColumnID; }
    // Starts a drag of the row: sets the dragged column and builds the
    // payload; none for a row that does not exist.
    QMimeData *beginColumnDrag(int row);
    bool isAutoscrolling() const { return m_autoscroll.isActive(); }
    const QTimer &autoscrollTimer() const { return m_autoscroll; }

    // Whether a drag event comes from this grid. Tests replace it: their
    // synthetic events carry no source.
    using DragSourceCheck = std::function<bool(const QDropEvent &)>;
    void setDragSourceCheck(DragSourceCheck check) { m_isOwnDrag = std::move(check); }

signals:
    void rowClicked(int row);
    void columnDragStarted();
    // A column dropped on another row's column (possibly itself).
    void columnDropped(const QString &moved, const QString &target);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fitSections();
    bool takesDrag(const QDropEvent &event) const;
    // Hit-tests the pointer: leaving a row and entering another follow the
    // targeted-flag rules. A change the pointer made restarts the autoscroll.
    void followPointer(QPoint position, bool restartAutoscroll);
    void setTargeted(const QUuid &row, bool targeted);
    void setHoveredDropColumnID(std::optional<QUuid> id);
    void updateAutoscroll();
    void autoscrollPass();
    void endColumnDrag();
    int rowOf(const QUuid &id) const;

    StructureColumnModel *m_model;
    StructureColumnDelegate *m_delegate;
    std::optional<QString> m_draggedColumnField;
    std::optional<QUuid> m_hoveredDropColumnID;
    // The row under the drag's pointer, and the pointer's last position: no
    // move events come while it rests.
    std::optional<QUuid> m_pointerRow;
    QPoint m_dragPosition;
    QTimer m_autoscroll;
    DragSourceCheck m_isOwnDrag;
    int m_pressedRow = -1;
    QPoint m_pressPosition;
};
