#pragma once

#include <QWidget>

// Shows Fennick: the head alone (the workspace header) or the whole mascot
// (the "Pick a Database" state), scaled to fit with its aspect ratio kept.
class FennickView : public QWidget {
    Q_OBJECT

public:
    enum class Pose { head, full };

    FennickView(Pose pose, QSize size, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Pose pose_;
    QSize size_;
};
