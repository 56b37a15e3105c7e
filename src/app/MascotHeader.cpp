/*
 * Lays out a right-aligned title and aphorism to the left of a small head view. Both texts share
 * one container widget, so hiding the container removes them together while the head stays.
 * Colours are derived from this widget's palette during construction and again on each palette
 * change.
 */
#include "app/MascotHeader.h"

#include "app/FennickView.h"
#include "look/Appearance.h"
#include "views/common/FadingLabel.h"
#include "look/Typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MascotHeader::MascotHeader(QWidget *parent)
    : QWidget(parent)
    , caption_(new QWidget(this))
    , title_(new QLabel(QStringLiteral("Vexel Wisdom"), caption_))
    , aphorism_(new FadingLabel(caption_))
{
    title_->setFont(Typography::font(Typography::Style::caption, QFont::DemiBold));
    title_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title_->setTextFormat(Qt::PlainText);

    aphorism_->setFont(Typography::font(Typography::Style::callout));
    aphorism_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The height is measured from the font, so the font must be set first. The fixed size keeps
    // the header from shifting when a longer or shorter aphorism arrives.
    aphorism_->setFixedSize(460, aphorism_->fontMetrics().height() + 2);

    auto *captionLayout = new QVBoxLayout(caption_);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->setSpacing(3);
    captionLayout->addWidget(title_, 0, Qt::AlignRight);
    captionLayout->addWidget(aphorism_, 0, Qt::AlignRight);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(caption_, 0, Qt::AlignVCenter);
    layout->addWidget(new FennickView(FennickView::Pose::head, QSize(44, 44), this), 0, Qt::AlignVCenter);
    applyColors();
}

void MascotHeader::setCaptionShown(bool shown)
{
    caption_->setVisible(shown);
}

bool MascotHeader::isCaptionShown() const
{
    // After setCaptionShown(true) this is true even while the header is off screen; isVisible
    // would also need visible ancestors.
    return !caption_->isHidden();
}

void MascotHeader::setAphorism(const QString &text, bool animated)
{
    // A request to animate is dropped while the header is not visible.
    aphorism_->setText(text, animated && isVisible());
}

QString MascotHeader::aphorism() const
{
    return aphorism_->text();
}

void MascotHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void MascotHeader::applyColors()
{
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, Appearance::tertiaryLabel(palette()));
    // Set on the child, so it does not send this widget another PaletteChange.
    title_->setPalette(titlePalette);
    aphorism_->setTextColorRole(QPalette::WindowText, Appearance::isDark(palette()) ? 0.55 : 0.5);
}
