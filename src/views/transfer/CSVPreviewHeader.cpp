/*
 * Draws a horizontal table header with two lines per section, the source name above the target
 * line, both read from the model's header roles. preferredHeight and paintSection share the same
 * fonts, insets and gap, so a change to one of these keeps measuring and drawing in step. Nothing
 * is cached; names and colours are fetched at each painting.
 */
#include "views/transfer/CSVPreviewHeader.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/transfer/CSVPreviewModel.h"

#include <QPainter>

namespace {

constexpr int headerInsetX = 12;
constexpr int headerInsetY = 10;
constexpr int lineGap = 3;

QFont columnNameFont()
{
    return Typography::font(Typography::Style::body, QFont::DemiBold);
}

QFont targetFont()
{
    return Typography::font(Typography::Style::body);
}

}

CSVPreviewHeader::CSVPreviewHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // Sections don't react to clicks, nor are they highlighted with the selection; paintSection
    // draws no such states.
    setSectionsClickable(false);
    setHighlightSections(false);
}

// Two insets, both font heights and the gap: with heights of 17 and 16 this is 20 + 17 + 3 + 16 =
// 56.
int CSVPreviewHeader::preferredHeight()
{
    return headerInsetY * 2 + QFontMetrics(columnNameFont()).height() + lineGap + QFontMetrics(targetFont()).height();
}

// Replaces the base class's painting entirely, so the style's own section look and sort arrow
// don't appear.
void CSVPreviewHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!model())
        return;
    const QPalette &colors = palette();
    painter->save();
    painter->fillRect(rect, Appearance::controlBackground(colors));
    painter->setPen(Appearance::withOpacity(Appearance::separator(colors), 0.4));
    // Lines run along the right and bottom edges alone, so neighbouring sections don't double
    // them.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QRect text = rect.adjusted(headerInsetX, headerInsetY, -headerInsetX, -headerInsetY);
    const QString name = model()->headerData(logicalIndex, Qt::Horizontal, CSVPreviewModel::sourceNameRole).toString();
    const QString target = model()->headerData(logicalIndex, Qt::Horizontal, CSVPreviewModel::targetLineRole).toString();
    const QFontMetrics nameMetrics(columnNameFont());
    painter->setFont(columnNameFont());
    painter->setPen(Appearance::secondaryLabel(colors));
    painter->drawText(QRect(text.left(), text.top(), text.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      nameMetrics.elidedText(name, Qt::ElideRight, text.width()));
    const QFontMetrics targetMetrics(targetFont());
    painter->setFont(targetFont());
    painter->setPen(Appearance::tertiaryLabel(colors));
    // The second line starts below the first one's font height plus the gap. In a section 56 high
    // with a name height of 17, that is 10 + 17 + 3 = 30; a line of 16 ends at 46, leaving the
    // lower inset of 10.
    painter->drawText(QRect(text.left(), text.top() + nameMetrics.height() + lineGap, text.width(),
                            targetMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      targetMetrics.elidedText(target, Qt::ElideRight, text.width()));
    painter->restore();
}
