#pragma once

#include "views/connections/ConnectionDropArea.h"

class QLabel;

// The header card of a section of the saved list: a group (folder icon, name,
// server count, delete button; draggable to reorder the groups) or the
// Ungrouped section (tray icon, no button, not draggable).
class ConnectionSectionHeader : public ConnectionDropArea {
    Q_OBJECT

public:
    // group: the group's name, or none for the Ungrouped section.
    ConnectionSectionHeader(ConnectionViewState &state, const std::optional<QString> &group, int connectionCount,
                            QWidget *parent = nullptr);

    // "1 server", "2 servers", "0 servers".
    static QString serverCountCaption(int count);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshIcon();

    bool m_isGroup;
    QLabel *m_icon;
};
