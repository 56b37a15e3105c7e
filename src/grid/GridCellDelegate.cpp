#include "grid/GridCellDelegate.h"

#include "grid/GridTableModel.h"
#include "views/common/Appearance.h"

#include <QPainter>

namespace {

// Room between the text and the cell's edges.
constexpr int textInset = 4;

}  // namespace

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const GridTableModel *>(index.model());
    if (!model)
        return;
    painter->save();
    const QVariant background = model->data(index, Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(option.rect, background.value<QColor>());

    const QVariant foreground = model->data(index, Qt::ForegroundRole);
    painter->setPen(foreground.isValid() ? foreground.value<QColor>() : option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    const QRect textRect = option.rect.adjusted(textInset, 0, -textInset - 1, 0);
    const QString text = option.fontMetrics.elidedText(paintedText(model->cellBytes(index.row(), index.column())),
                                                       Qt::ElideRight, textRect.width());
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, text);

    painter->setPen(Appearance::separator(option.palette));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

QString GridCellDelegate::paintedText(QByteArrayView utf8)
{
    // A UTF-8 character takes at most four bytes.
    QString text = QString::fromUtf8(utf8.first(std::min(utf8.size(), paintedCharacters * 4)));
    if (text.size() > paintedCharacters) {
        text.truncate(paintedCharacters);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return text;
}
