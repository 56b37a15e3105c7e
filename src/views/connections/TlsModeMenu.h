#pragma once

#include <QAbstractButton>

class ConnectionViewState;
class QLabel;

// The TLS row's menu button: a field box reading "TLS: " and the draft's mode,
// with a menu of the three modes. The mode's description is its tooltip.
class TlsModeMenu : public QAbstractButton {
    Q_OBJECT

public:
    explicit TlsModeMenu(ConnectionViewState &state, QWidget *parent = nullptr);

    QString labelText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void refresh();
    void openMenu();

    ConnectionViewState &m_state;
    QLabel *m_label;
};
