#pragma once

#include <QWidget>

class CapsuleBadge;
class ConnectionViewState;
class QLabel;
class QToolButton;

// The SSH tunnel settings of the draft: host, port, user, password and
// identity file, with a badge and a help line that say which authentication
// the tunnel will use. Shown while the draft uses a tunnel.
class SshTunnelBox : public QWidget {
    Q_OBJECT

public:
    explicit SshTunnelBox(ConnectionViewState &state, QWidget *parent = nullptr);

    void clearSSHIdentityFile();
    // Opens a file chooser; a chosen file's absolute path becomes the
    // identity file, a cancel changes nothing.
    void chooseSSHIdentityFile();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QWidget *identityFileRow();

    ConnectionViewState &m_state;
    CapsuleBadge *m_badge;
    QLabel *m_help;
    QToolButton *m_clearIdentityFile = nullptr;
};
