#pragma once

#include <QToolButton>

// The row-limit menu of the Query toolbar, drawn as a rounded field: the
// sliders symbol, the limit's text and a small chevron.
class RowLimitMenuButton : public QToolButton {
    Q_OBJECT

public:
    explicit RowLimitMenuButton(QWidget *parent = nullptr);

    void setLabelText(const QString &text);
    QString labelText() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
};
