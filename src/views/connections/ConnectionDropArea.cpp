/*
 * Turns Qt's drag and mouse events into calls on the view state and into drags of its own. The
 * hover highlight lives in ConnectionViewState under the area's key: entering sets it, leaving or
 * dropping clears it, and the state's signal repaints the area. A press followed by enough
 * movement hands the payload to the drag runner.
 */
#include "views/connections/ConnectionDropArea.h"

#include "views/connections/ConnectionViewState.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>

ConnectionDropArea::ConnectionDropArea(ConnectionViewState &state, QString dropKey, std::optional<QString> targetGroup,
                                       QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_dropKey(std::move(dropKey))
    , m_targetGroup(std::move(targetGroup))
{
    setAcceptDrops(true);
    QObject::connect(&m_state, &ConnectionViewState::hoveredDropTargetChanged, this, qOverload<>(&QWidget::update));
}

bool ConnectionDropArea::isDropTargeted() const
{
    return m_state.isDropTargeted(m_dropKey);
}

void ConnectionDropArea::setDragPayload(QString payload, DragRunner runner)
{
    m_dragPayload = std::move(payload);
    m_dragRunner = std::move(runner);
}

void ConnectionDropArea::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that offers no text is refused.
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_state.setDropTargeted(m_dropKey, true);
}

void ConnectionDropArea::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void ConnectionDropArea::dragLeaveEvent(QDragLeaveEvent *)
{
    m_state.setDropTargeted(m_dropKey, false);
}

void ConnectionDropArea::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the highlight has to be cleared here as well.
    m_state.setDropTargeted(m_dropKey, false);
    event->acceptProposedAction();
    // Applied from the event loop, after the drag has finished with this
    // widget: the drop may rebuild the list.
    const QString payload = event->mimeData()->text();
    QMetaObject::invokeMethod(
        &m_state, [state = QPointer<ConnectionViewState>(&m_state), payload, group = m_targetGroup] {
            if (state)
                state->performConnectionDrop(payload, group);
        },
        Qt::QueuedConnection);
}

void ConnectionDropArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void ConnectionDropArea::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: with a start distance of 10, moving 6 across and 4
    // down begins the drag.
    if (!m_dragRunner || !m_pressPosition || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Forgotten before the runner starts, so one press gives at most one drag; the next needs a
    // new press.
    m_pressPosition.reset();
    m_dragRunner(this, m_dragPayload);
}
