#pragma once

#include "views/common/IconFactory.h"

#include <QToolButton>

// A borderless button whose label is one symbol in a 28 x 28 square, in the
// palette's text colour (faded while disabled).
class IconButton : public QToolButton {
    Q_OBJECT

public:
    IconButton(IconFactory::Symbol symbol, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconFactory::Symbol m_symbol;
};
