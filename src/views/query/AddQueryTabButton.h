#pragma once

#include <QAbstractButton>

// The strip's "+" button: a 26 x 26 circle that lights up in the accent
// colour under the pointer ("Open another query tab").
class AddQueryTabButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit AddQueryTabButton(QWidget *parent = nullptr);

    bool isHovering() const { return hovering_; }
    QSize sizeHint() const override { return {26, 26}; }

    struct Look {
        QColor symbol;
        QColor fill;
        QColor border;
    };
    static Look look(const QPalette &palette, bool hovering);

signals:
    void hoveringChanged(bool hovering);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovering(bool hovering);

    bool hovering_ = false;
};
