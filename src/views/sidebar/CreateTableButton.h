#pragma once

#include <QAbstractButton>

// The square "+" of the tool row on a rounded control-background box.
class CreateTableButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CreateTableButton(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(30, 30); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
