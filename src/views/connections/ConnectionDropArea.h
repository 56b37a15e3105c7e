#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ConnectionViewState;

// A part of the saved-connection list that takes drops (a section header, an
// empty group's placeholder, a row) and may be dragged itself. Drops of any
// plain text are accepted; ConnectionViewState decides what they do. Targets
// that share a key (a group's header, placeholder and rows) share the
// highlight.
class ConnectionDropArea : public QWidget {
    Q_OBJECT

public:
    // Runs a drag from this area with the payload text; the list keeps its
    // items alive until the drag has ended.
    using DragRunner = std::function<void(ConnectionDropArea *source, const QString &payload)>;

    ConnectionDropArea(ConnectionViewState &state, QString dropKey, std::optional<QString> targetGroup,
                       QWidget *parent = nullptr);

    const QString &dropKey() const { return m_dropKey; }
    const std::optional<QString> &targetGroup() const { return m_targetGroup; }
    bool isDropTargeted() const;

    // Makes the area a drag source offering `payload`.
    void setDragPayload(QString payload, DragRunner runner);

protected:
    ConnectionViewState &state() const { return m_state; }

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    ConnectionViewState &m_state;
    QString m_dropKey;
    std::optional<QString> m_targetGroup;
    QString m_dragPayload;
    DragRunner m_dragRunner;
    std::optional<QPoint> m_pressPosition;
};
