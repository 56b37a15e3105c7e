#pragma once

#include <QWidget>

class FadingLabel;
class SafeguardBadge;
class StatusDot;

// The top strip of the sidebar: a green or red dot, the connection's title
// (or "Disconnected") with the safeguard badge, and the user and host below
// when they say something the title does not. A lost connection (connected,
// but the server connection gone until an action opens it again) shows red
// and "Disconnected", with the connection's title below.
class ConnectionHeader : public QWidget {
    Q_OBJECT

public:
    explicit ConnectionHeader(QWidget *parent = nullptr);

    void show(const QString &title, bool showsBadge, bool isConnected, bool isLost, const QString &connectedHost);
    using QWidget::show;

    QString title() const;
    QString connectedHost() const;
    bool showsHost() const;
    bool showsBadge() const;
    bool isConnected() const;

private:
    StatusDot *m_dot;
    FadingLabel *m_title;
    SafeguardBadge *m_badge;
    FadingLabel *m_host;
};
