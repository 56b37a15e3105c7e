#pragma once

#include <QWidget>

// A 10-pixel circle: green while connected, red otherwise.
class StatusDot : public QWidget {
    Q_OBJECT

public:
    explicit StatusDot(QWidget *parent = nullptr);

    bool isConnected() const { return m_isConnected; }
    void setConnected(bool connected);
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isConnected = false;
};
