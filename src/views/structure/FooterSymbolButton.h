#pragma once

#include "views/common/IconFactory.h"

#include <QColor>
#include <QToolButton>

// A 26 x 26 footer button: a symbol on a rounded square (radius 9) with its
// own tint, fill and stroke while enabled, and faint neutral ones while not.
class FooterSymbolButton : public QToolButton {
    Q_OBJECT

public:
    FooterSymbolButton(IconFactory::Symbol symbol, const QColor &tint, qreal fillOpacity, qreal strokeOpacity,
                       QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconFactory::Symbol m_symbol;
    QColor m_tint;
    qreal m_fillOpacity;
    qreal m_strokeOpacity;
};
