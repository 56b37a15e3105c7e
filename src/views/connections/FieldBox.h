#pragma once

#include <QWidget>

class QHBoxLayout;

// The box of an editor field: the control-background rounded rectangle with
// a separator border that holds a borderless control (or a row of them).
class FieldBox : public QWidget {
    Q_OBJECT

public:
    explicit FieldBox(QWidget *parent = nullptr);

    QHBoxLayout *row() const { return m_row; }
    void addWidget(QWidget *widget, int stretch = 0);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
};
