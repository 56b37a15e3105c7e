/*
 * Draws one query tab as a capsule and reports clicks on it. Two small painted buttons, the title
 * and an optional close cross, sit in a horizontal layout on top of the background the chip
 * paints. Clicks leave as signals carrying the tab's id; the chip changes nothing itself. Title,
 * selection and closability are given at construction, so a different state calls for a new chip.
 */
#include "views/query/QueryTabChip.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/TextWidth.h"
#include "look/Typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// The tab's title as a flat button: one line, never cut.
class ChipTitleButton : public QAbstractButton {
public:
    ChipTitleButton(const QString &title, bool selected, int trailingPadding, QWidget *parent)
        : QAbstractButton(parent)
        , selected_(selected)
        , trailingPadding_(trailingPadding)
    {
        setText(title);
        setFont(Typography::systemFont(12, selected ? QFont::DemiBold : QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        // Focus comes by Tab only, so a click on a chip does not take the keyboard from the widget
        // that has it.
        setFocusPolicy(Qt::TabFocus);
    }

    QSize sizeHint() const override
    {
        // The width is the padding plus the measured text, which is why the title is not cut. A
        // text 60 wide asks for 72 in a closable chip (12 + 60 + 0) and 84 in one that is not (12
        // + 60 + 12).
        const QFontMetrics metrics(font());
        return {leadingPadding + TextWidth::of(font(), text()) + trailingPadding_,
                verticalPadding * 2 + metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(selected_ ? Appearance::accent(palette()) : Appearance::primaryLabel(palette()));
        // Uses the same paddings as sizeHint(), so the text gets just the width measured for it.
        const QRect area = rect().adjusted(leadingPadding, 0, -trailingPadding_, 0);
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }

private:
    static constexpr int leadingPadding = 12;
    static constexpr int verticalPadding = 7;
    bool selected_;
    int trailingPadding_;
};

// The close button: an x on a faint circle, 18 x 18.
class ChipCloseButton : public QAbstractButton {
public:
    explicit ChipCloseButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // The button has no text, so assistive tools need a name to read out.
        setAccessibleName(QStringLiteral("Close Query Tab"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The circle is stronger while the button is held down, the only press feedback it gives.
        painter.setBrush(Appearance::withOpacity(Appearance::primaryLabel(palette()), isDown() ? 0.14 : 0.06));
        painter.drawEllipse(QRectF(rect()));
        // An inset of 5.5 on each side of 18 leaves a 7 x 7 square for the cross.
        IconFactory::paint(painter, QRectF(rect()).adjusted(5.5, 5.5, -5.5, -5.5), IconFactory::Symbol::xmark,
                           Appearance::secondaryLabel(palette()), 1.6);
    }
};

}

QueryTabChip::QueryTabChip(const QUuid &id, const QString &title, bool selected, bool closable, QWidget *parent)
    : QWidget(parent)
    , id_(id)
    , selected_(selected)
    , title_(new ChipTitleButton(title, selected, closable ? 0 : 12, this))
{
    title_->setObjectName(QStringLiteral("queryTabTitle"));
    auto *layout = new QHBoxLayout(this);
    // The space at the right end comes from one of two places: a closable chip has a margin of 8
    // after the close button, any other has the title's own padding of 12, which is part of the
    // clickable title.
    layout->setContentsMargins(0, 0, closable ? 8 : 0, 0);
    layout->setSpacing(8);
    layout->addWidget(title_);
    QObject::connect(title_, &QAbstractButton::clicked, this, [this] { emit selectRequested(id_); });
    if (closable) {
        close_ = new ChipCloseButton(this);
        close_->setObjectName(QStringLiteral("closeQueryTab"));
        layout->addWidget(close_);
        QObject::connect(close_, &QAbstractButton::clicked, this, [this] { emit closeRequested(id_); });
    }
    // The chip keeps the size its layout asks for. With a text 60 wide and a close button that is
    // 72 + 8 + 18 + 8 = 106.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString QueryTabChip::title() const
{
    return title_->text();
}

void QueryTabChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Appearance::accent(palette());
    const QColor fill = selected_ ? Appearance::withOpacity(accent, 0.12) : Appearance::windowBackground(palette());
    const QColor border = selected_ ? Appearance::withOpacity(accent, 0.24)
                                    : Appearance::withOpacity(Appearance::separator(palette()), 0.5);
    // The border lies inside the edge.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height makes the ends full semicircles: a chip 30 high has a capsule of 29 and a
    // radius of 14.5.
    const qreal radius = capsule.height() / 2;
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, radius, radius);
}
