#include "views/structure/StructureColumnGrid.h"

#include "views/common/Appearance.h"
#include "views/common/Typography.h"
#include "views/structure/StructureColumnDelegate.h"
#include "views/structure/StructureColumnModel.h"

#include <QPainter>

namespace {

constexpr int titlePadding = 8;

QColor barColor(const QPalette &palette)
{
    QColor bar = Appearance::windowBackground(palette);
    const QColor tint = Appearance::tint(palette, 0.05);
    return QColor::fromRgbF(bar.redF() * (1 - tint.alphaF()) + tint.redF() * tint.alphaF(),
                            bar.greenF() * (1 - tint.alphaF()) + tint.greenF() * tint.alphaF(),
                            bar.blueF() * (1 - tint.alphaF()) + tint.blueF() * tint.alphaF());
}

}

StructureGridHeader::StructureGridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setFont(Typography::font(Typography::Style::subheadline, QFont::Medium));
}

QSize StructureGridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(QFontMetrics(font()).height() + 2 * titlePadding + 1);
    return size;
}

void StructureGridHeader::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), barColor(palette()));
        painter.fillRect(QRect(0, viewport()->height() - 1, viewport()->width(), 1), Appearance::separator(palette()));
    }
    QHeaderView::paintEvent(event);
}

void StructureGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    painter->save();
    painter->setFont(font());
    painter->setPen(Appearance::secondaryLabel(palette()));
    painter->drawText(rect.adjusted(12, 0, -12, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter->restore();
}

StructureColumnGrid::StructureColumnGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new StructureColumnModel(this))
    , m_delegate(new StructureColumnDelegate(this))
{
    setHorizontalHeader(new StructureGridHeader(this));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(StructureColumnDelegate::rowHeight());

    QHeaderView *header = horizontalHeader();
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
    fitSections();
    // A reset of the model gives the header its default section sizes again.
    QObject::connect(m_model, &QAbstractItemModel::modelReset, this, &StructureColumnGrid::fitSections);

    QObject::connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowClicked(index.row());
    });
}

void StructureColumnGrid::fitSections()
{
    QHeaderView *header = horizontalHeader();
    int fixed = 0;
    for (int column = 0; column < StructureColumnModel::filler; ++column) {
        header->resizeSection(column, StructureColumnModel::sectionWidth(column));
        fixed += StructureColumnModel::sectionWidth(column);
    }
    // The filler takes what the viewport has beyond the fixed columns, so a
    // wide grid's rows span it and a narrow one scrolls sideways.
    header->resizeSection(StructureColumnModel::filler, qMax(0, viewport()->width() - fixed));
}

void StructureColumnGrid::resizeEvent(QResizeEvent *event)
{
    // Before the base class sets the scroll range from the header's length.
    fitSections();
    QTableView::resizeEvent(event);
}
