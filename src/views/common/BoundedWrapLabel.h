#pragma once

#include <QLabel>

// Word-wrapped plain text whose height for a width is taken at that width
// capped by the label's maximum width. A layout asks for the height at the
// whole width it offers; a plain QLabel narrower than that (a maximum width,
// an alignment) then gets too few lines and loses its last ones. Place it
// without an alignment: the layout centres a label held below its width.
class BoundedWrapLabel : public QLabel {
    Q_OBJECT

public:
    explicit BoundedWrapLabel(const QString &text, QWidget *parent = nullptr);

    int heightForWidth(int width) const override;
};
