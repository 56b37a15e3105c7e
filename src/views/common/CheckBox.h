#pragma once

#include <QCheckBox>

// A checkbox whose box is drawn from the palette's own colours (a clear
// border on the control background, the accent when ticked), so it stays
// readable under light and dark desktop themes alike.
class CheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit CheckBox(const QString &text, QWidget *parent = nullptr);

    // The box's border colour in the current palette.
    QColor boxBorderColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
