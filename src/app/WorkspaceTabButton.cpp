/*
 * Draws one tab and reports pointer actions by id, leaving the response to its owner. A click or
 * hover only emits a signal; the selected, hovered and close states change solely through
 * setState(), which then refreshes the close button, layout and painting. captionWidth() is the
 * shared measure behind sizeHint(), relayout() and paintEvent(), so the size asked for, the close
 * button's place and the text rectangle agree.
 */
#include "app/WorkspaceTabButton.h"

#include "look/Appearance.h"
#include "look/HexColor.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int leadingInset = 12;
constexpr int trailingInsetWithClose = 10;
constexpr int trailingInset = 12;
constexpr int closeSize = 18;
constexpr int tabSpacing = 8;
constexpr qreal cornerRadius = 11;

QColor white(qreal opacity)
{
    return Appearance::withOpacity(QColor(Qt::white), opacity);
}

// A flat button that only shows its glyph, drawn in the tab's close colour.
class TabCloseButton : public QToolButton {
public:
    explicit TabCloseButton(QWidget *parent)
        : QToolButton(parent)
    {
        setFixedSize(closeSize, closeSize);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Close Tab"));
    }

    void setGlyphColor(const QColor &color)
    {
        glyph_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // In the 18 px square the centred 7 px glyph spans 5.5 to 12.5 on both axes.
        const QRectF glyph(QPointF(0, 0), QSizeF(7, 7));
        IconFactory::paint(painter, glyph.translated(QRectF(rect()).center() - glyph.center()),
                           IconFactory::Symbol::xmark, glyph_, 1.7);
    }

private:
    QColor glyph_;
};

}

WorkspaceTabButton::Look WorkspaceTabButton::lookFor(bool selected, bool hovered, bool dark, const QColor &secondary)
{
    // Selection is tested first, so a selected tab looks the same with or without hover. The other
    // looks carry a transparent shadow, whose zero alpha makes paintEvent() skip the shadow loop.
    if (selected) {
        return dark ? Look{Appearance::withOpacity(hexColor(QStringLiteral("#157347")), 0.34),
                           Appearance::withOpacity(hexColor(QStringLiteral("#3DD06D")), 0.55),
                           hexColor(QStringLiteral("#A7F3B5")), Appearance::withOpacity(Qt::black, 0.18)}
                    : Look{hexColor(QStringLiteral("#DFF5E6")),
                           Appearance::withOpacity(hexColor(QStringLiteral("#56B870")), 0.9),
                           hexColor(QStringLiteral("#157347")), Appearance::withOpacity(Qt::black, 0.08)};
    }
    if (hovered)
        return dark ? Look{white(0.10), white(0.16), secondary, Qt::transparent}
                    : Look{white(0.60), white(0.30), secondary, Qt::transparent};
    return dark ? Look{white(0.05), white(0.10), secondary, Qt::transparent}
                : Look{white(0.42), white(0.16), secondary, Qt::transparent};
}

WorkspaceTabButton::WorkspaceTabButton(const QUuid &id, QWidget *parent)
    : QWidget(parent)
    , id_(id)
    , close_(new TabCloseButton(this))
{
    setFont(Typography::systemFont(11, QFont::DemiBold));
    setAttribute(Qt::WA_Hover);
    close_->hide();
    QObject::connect(close_, &QToolButton::clicked, this, [this] { emit closeClicked(id_); });
}

QUuid WorkspaceTabButton::id() const
{
    return id_;
}

void WorkspaceTabButton::setState(const QString &title, bool selected, bool hovered, bool showsClose)
{
    // Compared before the fields are overwritten. Only the title and the close button affect
    // sizeHint(), so a mere hover or selection change repaints without asking for a new layout.
    const bool resized = title != title_ || showsClose != showsClose_;
    title_ = title;
    selected_ = selected;
    hovered_ = hovered;
    showsClose_ = showsClose;
    setToolTip(title.toHtmlEscaped());
    setAccessibleName(title);
    close_->setVisible(showsClose);
    applyCloseColor();
    if (resized)
        updateGeometry();
    relayout();
    update();
}

QString WorkspaceTabButton::title() const
{
    return title_;
}

bool WorkspaceTabButton::isSelected() const
{
    return selected_;
}

bool WorkspaceTabButton::showsClose() const
{
    return showsClose_;
}

QToolButton *WorkspaceTabButton::closeButton() const
{
    return close_;
}

QSize WorkspaceTabButton::sizeHint() const
{
    // A 120 px caption gives a width of 12 + 120 + 12 = 144, or 12 + 120 + 8 + 18 + 10 = 168 with
    // the close button.
    const int trailing = showsClose_ ? tabSpacing + closeSize + trailingInsetWithClose : trailingInset;
    // Room for the selected tab's shadow below the shape.
    return QSize(leadingInset + captionWidth() + trailing, height + 4);
}

int WorkspaceTabButton::captionWidth() const
{
    // A 90 px title is raised to 120; a 200 px one is held to 180, and paintEvent() elides it.
    return std::clamp(fontMetrics().horizontalAdvance(title_) + 2, minimumCaptionWidth, maximumCaptionWidth);
}

void WorkspaceTabButton::relayout()
{
    // With a 120 px caption the button sits at x = 140, y = 3.
    close_->move(leadingInset + captionWidth() + tabSpacing, (height - closeSize) / 2);
}

void WorkspaceTabButton::paintEvent(QPaintEvent *)
{
    const bool dark = Appearance::isDark(palette());
    const Look look = lookFor(selected_, hovered_, dark, Appearance::secondaryLabel(palette()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the 1 px border on whole pixels. Here height is the class constant
    // 24, which hides QWidget::height(), so the extra 4 px of sizeHint() stay free for the shadow.
    const QRectF shape(0.5, 0.5, width() - 1.0, height - 1.0);
    if (look.shadow.alpha() > 0) {
        // A soft shadow one point down: a few widening, fading outlines.
        for (int i = 1; i <= 3; ++i) {
            // The passes reach 0.5, 1 and 1.5 px out at the sides. The lowest edge is 23.5 + 1 +
            // 1.8 = 26.3, inside the 28 px hint.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Appearance::withOpacity(look.shadow, 0.45 / i));
            painter.drawRoundedRect(shape.translated(0, 1).adjusted(-i * 0.5, -i * 0.3, i * 0.5, i * 0.6),
                                    cornerRadius + i * 0.5, cornerRadius + i * 0.5);
        }
    }
    painter.setPen(QPen(look.border, 1));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(shape, cornerRadius, cornerRadius);

    painter.setPen(look.caption);
    painter.setFont(font());
    const QRect caption(leadingInset, 0, captionWidth(), height);
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(title_, Qt::ElideRight, caption.width()));
}

void WorkspaceTabButton::applyCloseColor()
{
    const bool dark = Appearance::isDark(palette());
    // The cast holds because the constructor creates close_ as a TabCloseButton, a type the header
    // can't name.
    static_cast<TabCloseButton *>(close_)->setGlyphColor(selected_ && dark ? white(0.72)
                                                                           : Appearance::secondaryLabel(palette()));
}

void WorkspaceTabButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt delivers the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the tab cancels the click. The strip below the shape doesn't count either.
    if (event->button() == Qt::LeftButton && QRect(0, 0, width(), height).contains(event->position().toPoint()))
        emit clicked(id_);
}

void WorkspaceTabButton::enterEvent(QEnterEvent *event)
{
    emit hoverEntered(id_);
    QWidget::enterEvent(event);
}

void WorkspaceTabButton::leaveEvent(QEvent *event)
{
    emit hoverLeft(id_);
    QWidget::leaveEvent(event);
}

void WorkspaceTabButton::changeEvent(QEvent *event)
{
    // The caption is measured in the current font, so both the size hint and the close button's
    // place depend on it.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        relayout();
    }
    if (event->type() == QEvent::PaletteChange)
        applyCloseColor();
    QWidget::changeEvent(event);
}
