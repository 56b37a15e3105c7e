#pragma once

#include <QWidget>

#include <optional>

// The 8 px handle between the query editor and its results: a small capsule
// in the separator colour; the whole strip takes the drag. Reports the
// vertical travel since the press, so the host sizes from where it began.
class EditorPaneDivider : public QWidget {
    Q_OBJECT

public:
    static constexpr int handleHeight = 8;

    explicit EditorPaneDivider(QWidget *parent = nullptr);

signals:
    void dragChanged(double translation);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<double> pressY_;
};
