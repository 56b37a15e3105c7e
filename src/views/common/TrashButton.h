#pragma once

#include <QToolButton>

// The delete button of a list row or card: a red trash can centred in a 28 x 28
// square on a faint red rounded background. It acts on click, without asking.
class TrashButton : public QToolButton {
    Q_OBJECT

public:
    explicit TrashButton(QWidget *parent = nullptr);

    static QColor destructiveRed();

protected:
    void paintEvent(QPaintEvent *event) override;
};
