#pragma once

#include <QWidget>

class ConnectionDropArea;
class ConnectionViewState;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The left pane of the connection screen: the "Connections" header with the
// New Group and New Connection buttons, then every saved connection by group
// (in the user's group order) and an Ungrouped section. Without groups the
// connections stand alone, with no section header.
class SavedConnectionList : public QWidget {
    Q_OBJECT

public:
    explicit SavedConnectionList(ConnectionViewState &state, QWidget *parent = nullptr);

    // "N saved"
    QString countText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeHeader();
    // Rebuilds the sections once the current event is done, and never while a
    // drag from one of them runs.
    void scheduleRebuild();
    void rebuild();
    void runDrag(ConnectionDropArea *source, const QString &payload);

    ConnectionViewState &m_state;
    QLabel *m_count = nullptr;
    QScrollArea *m_scroll;
    bool m_rebuildScheduled = false;
    bool m_dragging = false;
};
