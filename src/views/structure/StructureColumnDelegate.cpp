/*
 * Paints the cells of the column grid and turns clicks in the actions column into edit and delete
 * requests. The row's state and column data come from the StructureColumnModel behind the index;
 * with another model nothing is painted and clicks are ignored. Painting, clicks and tooltips take
 * the button positions from the same two functions, so what is seen and what reacts stay together.
 * The delegate changes no data itself: it emits the row number and leaves the rest to the
 * receiver.
 */
#include "views/structure/StructureColumnDelegate.h"

#include "look/Appearance.h"
#include "views/common/IconButtonLabel.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/structure/StructureColumnModel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

using Column = StructureColumnModel::Column;
constexpr int cellPadding = 12;
constexpr int actionSpacing = 6;

const QColor yellow(0xF2, 0xB8, 0x1B);
const QColor orange(0xE8, 0x80, 0x1A);
const QColor blue(0x2F, 0x7C, 0xF6);
const QColor purple(0xA0, 0x4F, 0xD6);

QFont bodyMono(bool semibold = false)
{
    return Typography::monospacedFont(Typography::font(Typography::Style::body).pixelSize(),
                                      semibold ? QFont::DemiBold : QFont::Normal);
}

void drawText(QPainter &painter, const QRect &rect, const QString &text, const QFont &font, const QColor &color,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The same font goes to the painter and to the metrics below, otherwise the ellipsis would be
    // placed for another text width.
    painter.setFont(font);
    painter.setPen(color);
    // One line: line breaks in names show as spaces, and long text ends in an ellipsis.
    QString line = text;
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(line, Qt::ElideRight, rect.width()));
}

void paintKeyIcon(QPainter &painter, const QRect &square, const QString &key, const QPalette &palette)
{
    if (key == u"PRI")
        IconFactory::paint(painter, square, IconFactory::Symbol::keyFill, yellow, 1.1);
    else if (key == u"UNI")
        IconFactory::paint(painter, square, IconFactory::Symbol::arrowUpRightDiamond, blue, 1.1);
    else if (key == u"MUL")
        IconFactory::paint(painter, square, IconFactory::Symbol::arrowUpRightDiamond, Appearance::secondaryLabel(palette), 1.1);
}

void paintKeyBadge(QPainter &painter, const QRect &cell, const QString &key, const QPalette &palette)
{
    QColor text;
    QColor fill;
    bool semibold = true;
    if (key == u"PRI") {
        text = orange;
        fill = Appearance::withOpacity(yellow, 0.2);
    } else if (key == u"UNI") {
        text = blue;
        fill = Appearance::withOpacity(blue, 0.15);
    } else if (key == u"MUL") {
        text = Appearance::secondaryLabel(palette);
        fill = Appearance::withOpacity(Appearance::secondaryLabel(palette), 0.15);
        semibold = false;
    } else {
        // Any other key, including an empty one, gets no badge.
        return;
    }
    const QFont font = Typography::font(Typography::Style::caption2, semibold ? QFont::DemiBold : QFont::Normal);
    const QFontMetrics metrics(font);
    // Sized to the text, with 5 pixels at each side and 2 above and below: a key 21 wide and 12
    // high gets a capsule of 31 by 16, whose corner radius of 8 makes the ends round.
    const QRect capsule(cell.left(), cell.center().y() - (metrics.height() + 4) / 2,
                        metrics.horizontalAdvance(key) + 10, metrics.height() + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, capsule.height() / 2.0, capsule.height() / 2.0);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(capsule, Qt::AlignCenter, key);
}

QColor rowBackground(const StructureColumnModel &model, int row, const QPalette &palette)
{
    // The first match wins: a drop target hides the selection tint, and a selected row hides the
    // stripe. Stripes fall on odd indexes, so the first row is plain.
    if (model.isDropTarget(row))
        return Appearance::withOpacity(Appearance::accent(palette), 0.14);
    if (model.isSelected(row))
        return Appearance::withOpacity(Appearance::accent(palette), 0.1);
    if (row % 2 == 1)
        return Appearance::withOpacity(Appearance::primaryLabel(palette), 0.03);
    return Qt::transparent;
}

const StructureColumnModel *gridModel(const QModelIndex &index)
{
    // Null for an index of another model class, such as a proxy; each caller checks for it.
    return qobject_cast<const StructureColumnModel *>(index.model());
}

}

StructureColumnDelegate::StructureColumnDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

int StructureColumnDelegate::rowHeight()
{
    // The taller of text and button decides, so all rows share one height and the action squares
    // fit whatever the font.
    return qMax(QFontMetrics(bodyMono()).height(), IconButtonLabel::squareSize) + 2 * rowPadding;
}

QRect StructureColumnDelegate::deleteSquare(const QRect &cell)
{
    const int size = IconButtonLabel::squareSize;
    // QRect::right() is the last pixel inside, hence the + 1. For a cell from 0 to 99 and a
    // 24-pixel square, x is 99 - 12 - 24 + 1 = 64; the square ends at 87 and leaves 12 pixels of
    // padding.
    return QRect(cell.right() - cellPadding - size + 1, cell.center().y() - size / 2, size, size);
}

QRect StructureColumnDelegate::editSquare(const QRect &cell)
{
    // Derived from the delete square, so moving that one moves both and the gap between them
    // stays.
    return deleteSquare(cell).translated(-(IconButtonLabel::squareSize + actionSpacing), 0);
}

void StructureColumnDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const StructureColumnModel *model = gridModel(index);
    if (!model)
        return;
    const QPalette &palette = option.palette;
    const int row = index.row();
    // Pen, brush, font and render hint are changed below and the view goes on using this painter,
    // so the cases must break and not return, or restore would be skipped.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(option.rect, rowBackground(*model, row, palette));
    // A bar along the top edge of the target row, on top of its tint; each cell paints its own
    // part, which together form a line across the row.
    if (model->isDropTarget(row))
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), option.rect.width(), 2), Appearance::accent(palette));
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), Appearance::separator(palette));

    const QRect cell = option.rect.adjusted(cellPadding, 0, -cellPadding, 0);
    const ColumnInfo &column = model->column(row);
    // Upper-cased once here, because the key helpers compare with exact capitals.
    const QString key = column.key.toUpper();
    const QColor primary = Appearance::primaryLabel(palette);
    const QColor secondary = Appearance::secondaryLabel(palette);
    switch (index.column()) {
    case Column::field: {
        const int icon = Typography::font(Typography::Style::caption).pixelSize() + 2;
        QRect square(cell.left(), cell.center().y() - icon / 2, icon, icon);
        IconFactory::paint(*painter, square, IconFactory::Symbol::line3Horizontal, Appearance::tertiaryLabel(palette), 1.1);
        // Leaves 6 pixels after the icon: a 13-pixel square at 12 ends at 24, so the next item
        // starts at 31. With a key icon there, the name moves on to 50.
        int left = square.right() + 1 + 6;
        // Must name the same keys as paintKeyIcon; a key missing there would leave an empty gap
        // before the name.
        if (key == u"PRI" || key == u"UNI" || key == u"MUL") {
            square.moveLeft(left);
            paintKeyIcon(*painter, square, key, palette);
            left = square.right() + 1 + 6;
        }
        drawText(*painter, QRect(left, cell.top(), cell.right() - left + 1, cell.height()), column.field,
                 bodyMono(key == u"PRI"), primary);
        break;
    }
    case Column::type:
        drawText(*painter, cell, column.type, bodyMono(), purple);
        break;
    case Column::null: {
        // Columns that allow nulls are dimmed, so the others stand out.
        const bool yes = index.data().toString() == u"YES";
        drawText(*painter, cell, index.data().toString(), Typography::font(Typography::Style::body), yes ? secondary : primary);
        break;
    }
    case Column::key:
        paintKeyBadge(*painter, cell, key, palette);
        break;
    case Column::defaultValue:
        // An absent default is shown as a dimmed NULL; a default whose text happens to be NULL is
        // painted in the primary colour, so only the colour tells them apart.
        if (column.defaultValue)
            drawText(*painter, cell, *column.defaultValue, bodyMono(), primary);
        else
            drawText(*painter, cell, QStringLiteral("NULL"), bodyMono(), Appearance::tertiaryLabel(palette));
        break;
    case Column::extra:
        drawText(*painter, cell, column.extra, Typography::font(Typography::Style::callout), secondary);
        break;
    case Column::actions:
        if (model->isTable()) {
            // The squares take the full option.rect, not the padded cell, since deleteSquare
            // subtracts the padding itself.
            IconButtonLabel::paint(*painter, editSquare(option.rect), IconFactory::Symbol::pencil,
                                   palette.color(QPalette::ButtonText));
            IconButtonLabel::paintTrash(*painter, deleteSquare(option.rect));
        }
        break;
    default:
        break;
    }
    painter->restore();
}

QSize StructureColumnDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The width comes from the model per column, so the content is not measured; longer text is
    // elided in paint.
    return QSize(StructureColumnModel::sectionWidth(index.column()), rowHeight());
}

bool StructureColumnDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    const StructureColumnModel *model = gridModel(index);
    if (!model || index.column() != Column::actions || !model->isTable())
        return false;
    // Only these event types may pass, since the cast below is valid for mouse events alone.
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress &&
        event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    // Both the event position and option.rect are in viewport coordinates, so they compare
    // directly.
    const bool onEdit = editSquare(option.rect).contains(at);
    const bool onDelete = deleteSquare(option.rect).contains(at);
    if (!onEdit && !onDelete)
        return false;
    // A press or double-click on a button is reported as handled but asks for nothing; the request
    // is sent on release. The rest of the cell answers false, so the view treats such clicks as
    // usual.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (onEdit)
            emit editRequested(index.row());
        else
            emit deleteRequested(index.row());
    }
    return true;
}

bool StructureColumnDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    const StructureColumnModel *model = gridModel(index);
    if (model && index.column() == Column::actions && event->type() == QEvent::ToolTip) {
        QString text;
        if (model->isTable() && editSquare(option.rect).contains(event->pos()))
            text = QStringLiteral("Edit column");
        else if (model->isTable() && deleteSquare(option.rect).contains(event->pos()))
            text = QStringLiteral("Delete column");
        // Hides a tip left from a button when the pointer rests in the gap or beside the squares,
        // or when the grid does not show a table.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), text, view);
        return true;
    }
    // The other columns keep the standard tooltip handling of the base class.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
