/*
 * Draws a row of capsule buttons, one for each content tab, and reports clicks without switching
 * the mode itself. A click makes the bar emit modeRequested; the highlight moves only when
 * setActiveMode is called, which passes the new state to every button. A button's size and
 * painting both depend on its label font, whose weight follows the active flag. Colours are read
 * from the palette at each paint.
 */
#include "app/ModeTabBar.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/TextWidth.h"
#include "look/Typography.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int tabHorizontalPadding = 12;
constexpr int tabVerticalPadding = 7;
constexpr int glyphSize = 14;
constexpr int glyphSpacing = 6;

IconFactory::Symbol symbolFor(ContentTab mode)
{
    switch (mode) {
    case ContentTab::content:
        return IconFactory::Symbol::tableCells;
    case ContentTab::query:
        return IconFactory::Symbol::terminal;
    case ContentTab::structure:
        return IconFactory::Symbol::squareGrid3x2;
    }
    return IconFactory::Symbol::tableCells;
}

}

ModeTabButton::ModeTabButton(ContentTab mode, QWidget *parent)
    : QAbstractButton(parent)
    , mode_(mode)
{
    setText(rawValue(mode));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    // The Tab key can reach the button, while a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ContentTab ModeTabButton::mode() const
{
    return mode_;
}

void ModeTabButton::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    // The active label is heavier and can be wider, so the layout has to ask for the size hint
    // again; update alone would only repaint at the old size.
    updateGeometry();
    update();
}

bool ModeTabButton::isActive() const
{
    return active_;
}

QFont ModeTabButton::labelFont() const
{
    return Typography::systemFont(12, active_ ? QFont::DemiBold : QFont::Medium);
}

QSize ModeTabButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // The fixed parts add up to 14 + 6 + 24 = 44. A label 40 wide gives 84, which is raised to the
    // minimum of 96, and one 60 wide gives 104.
    const int width = glyphSize + glyphSpacing + TextWidth::of(labelFont(), text()) + 2 * tabHorizontalPadding;
    return QSize(std::max(width, minimumWidth), std::max(metrics.height(), glyphSize) + 2 * tabVerticalPadding);
}

void ModeTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QColor accent = Appearance::accent(palette());
    // Inset by half a unit so that the outline, 1 wide and centred on the edge, is not clipped by
    // the widget.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    painter.setBrush(active_ ? Appearance::withOpacity(accent, 0.12)
                             : Appearance::withOpacity(Appearance::primaryLabel(palette()), 0.001));
    painter.setPen(active_ ? QPen(Appearance::withOpacity(accent, 0.22), 1) : QPen(Qt::NoPen));
    painter.drawRoundedRect(capsule, radius, radius);

    const QColor color = active_ ? accent : Appearance::secondaryLabel(palette());
    const QFont font = labelFont();
    const int labelWidth = glyphSize + glyphSpacing + QFontMetrics(font).horizontalAdvance(text());
    // Glyph, gap and text are centred as one group: in a button 120 wide, a group of 80 starts at
    // 20 and its text at 40.
    const qreal left = (width() - labelWidth) / 2.0;
    IconFactory::paint(painter, QRectF(left, (height() - glyphSize) / 2.0, glyphSize, glyphSize), symbolFor(mode_),
                       color, active_ ? 1.5 : 1.3);
    painter.setPen(color);
    painter.setFont(font);
    painter.drawText(QRectF(left + glyphSize + glyphSpacing, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

ModeTabBar::ModeTabBar(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    for (const ContentTab mode : allCases<ContentTab>()) {
        auto *button = new ModeTabButton(mode, this);
        QObject::connect(button, &ModeTabButton::clicked, this, [this, mode] { emit modeRequested(mode); });
        layout->addWidget(button);
        buttons_.append(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ModeTabBar::setActiveMode(ContentTab mode)
{
    // Buttons whose state stays the same return early from setActive, so only those that change
    // are laid out and painted again.
    for (ModeTabButton *button : buttons_)
        button->setActive(button->mode() == mode);
}

QList<ModeTabButton *> ModeTabBar::buttons() const
{
    return buttons_;
}

void ModeTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Appearance::controlBackground(palette()));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}
