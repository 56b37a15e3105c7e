/*
 * Measures its height at the narrower width: offered 500 pixels with a maximum of 300, it wraps at
 * 300.
 */
#include "views/common/BoundedWrapLabel.h"

#include <algorithm>

BoundedWrapLabel::BoundedWrapLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
}

int BoundedWrapLabel::heightForWidth(int width) const
{
    return QLabel::heightForWidth(std::min(width, maximumWidth()));
}
