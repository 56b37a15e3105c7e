#pragma once

#include <QLabel>

// One line of plain text that ends in "…" when it is wider than the label,
// never cut through a character. text() stays the full text.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    // What the label shows at its current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
