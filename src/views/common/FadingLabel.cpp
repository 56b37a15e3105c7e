/*
 * Draws one line of text and can cross-fade it with the text it replaces. setText() moves the
 * current text to previousText_ and starts fade_, whose steps do no more than ask for a repaint.
 * paintEvent() then reads the progress and draws both texts at opacities that add up to 1.
 */
#include "views/common/FadingLabel.h"

#include "look/TextWidth.h"

#include <QPainter>

FadingLabel::FadingLabel(QWidget *parent)
    : QWidget(parent)
{
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    fade_.setDuration(250);
    fade_.setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(&fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    QObject::connect(&fade_, &QVariantAnimation::finished, this, [this] {
        previousText_.clear();
        update();
    });
}

QString FadingLabel::text() const
{
    return text_;
}

void FadingLabel::setText(const QString &text, bool animated)
{
    // A fade still running is cut short: the text that was coming in becomes the old text of the
    // next fade.
    fade_.stop();
    previousText_ = animated ? text_ : QString();
    // The layout asks for the new text's width, not the old one's.
    if (text != text_)
        updateGeometry();
    text_ = text;
    setToolTip(text.toHtmlEscaped());
    // Setting the same text again starts no fade, which would make the line dip for no change.
    if (animated && previousText_ != text_)
        fade_.start();
    update();
}

void FadingLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void FadingLabel::setTextColorRole(QPalette::ColorRole role, qreal opacity)
{
    colorRole_ = role;
    colorOpacity_ = opacity;
    update();
}

QSize FadingLabel::sizeHint() const
{
    return QSize(TextWidth::of(font(), text_), fontMetrics().height());
}

void FadingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (fade_.state() == QAbstractAnimation::Running) {
        const qreal progress = fade_.currentValue().toReal();
        paintLine(painter, previousText_, 1.0 - progress);
        paintLine(painter, text_, progress);
    } else {
        paintLine(painter, text_, 1.0);
    }
}

void FadingLabel::paintLine(QPainter &painter, const QString &text, qreal opacity) const
{
    if (text.isEmpty() || opacity <= 0)
        return;
    QColor color = palette().color(colorRole_);
    // The opacities multiply: an opaque colour with a role opacity of 0.5, a quarter into the
    // fade, is drawn at 0.125.
    color.setAlphaF(float(color.alphaF() * colorOpacity_ * opacity));
    painter.setPen(color);
    painter.setFont(font());
    const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, width());
    painter.drawText(rect(), int(alignment_) | Qt::TextSingleLine, shown);
}
