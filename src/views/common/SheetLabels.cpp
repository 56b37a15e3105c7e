/*
 * Makes secondary-coloured labels that show their text literally. Both public functions go through
 * one helper and differ only in type style and weight.
 */
#include "views/common/SheetLabels.h"

#include "look/Appearance.h"
#include "look/Typography.h"

#include <QLabel>

namespace {

QLabel *sheetSecondaryLabel(const QString &text, Typography::Style style, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Typography::font(style, weight));
    QPalette colors = label->palette();
    // Read once from the parent's palette, so parent must not be null, and a later palette change
    // does not recompute the colour.
    colors.setColor(QPalette::WindowText, Appearance::secondaryLabel(parent->palette()));
    label->setPalette(colors);
    return label;
}

}

QLabel *SheetLabels::caption(const QString &text, QWidget *parent, bool medium)
{
    return sheetSecondaryLabel(text, Typography::Style::caption, medium ? QFont::Medium : QFont::Normal, parent);
}

QLabel *SheetLabels::note(const QString &text, QWidget *parent)
{
    return sheetSecondaryLabel(text, Typography::Style::callout, QFont::Normal, parent);
}
