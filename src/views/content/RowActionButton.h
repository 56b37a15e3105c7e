#pragma once

#include "views/common/IconFactory.h"

#include <QAbstractButton>

// A row button of the Content mode's footer: a symbol on a 26 x 26 rounded
// square, in its own colours while it can be pressed and muted otherwise.
class RowActionButton : public QAbstractButton {
    Q_OBJECT

public:
    // The active look: the accent (add), the primary text (edit) or red
    // (delete).
    enum class Tone { accent, primary, destructive };

    RowActionButton(IconFactory::Symbol symbol, Tone tone, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(26, 26); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    IconFactory::Symbol m_symbol;
    Tone m_tone;
};
