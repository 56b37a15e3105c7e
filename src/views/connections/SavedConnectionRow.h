#pragma once

#include "model/SavedConnection.h"
#include "views/connections/ConnectionDropArea.h"

class ElidedLabel;
class QToolButton;

// One saved connection in the list: its colour dot, title, host and port.
// A click selects it, the second click of a double click also connects; the
// selected row has a delete button. Drags its id; a drop on it acts on its
// section.
class SavedConnectionRow : public ConnectionDropArea {
    Q_OBJECT

public:
    SavedConnectionRow(ConnectionViewState &state, const SavedConnection &connection, QWidget *parent = nullptr);

    const SavedConnection &connection() const { return m_connection; }
    // The actions of the row's context menu, in order.
    QList<QAction *> contextActions(QObject *owner);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void refreshSelection();

    SavedConnection m_connection;
    ElidedLabel *m_title;
    ElidedLabel *m_subtitle;
    QToolButton *m_delete;
};
