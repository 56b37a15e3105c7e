/*
 * Shows one state at a time in a centred column. The constructor builds the labels and the button
 * once; setContent stores a new description and applies all of it, so nothing remains of the
 * previous state. The colours have a step of their own, applyColors, which also runs when the
 * palette changes.
 */
#include "views/content/ContentStatePanel.h"

#include "look/Appearance.h"
#include "look/Typography.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int messageWidth = 420;
constexpr int badgeSize = 72;

// A wrapped label placed by alignment gets no height for its width from the
// layout, so its size is fixed here from its text.
void fitToText(QLabel *label)
{
    // The 4 is slack beside the measured text. A text 300 wide gets a label of 304, while one 900
    // wide is held to 420 and wraps, with its height taken from that width. Font and text must
    // both be set before this runs.
    const int natural = label->fontMetrics().horizontalAdvance(label->text()) + 4;
    label->setFixedWidth(qMin(messageWidth, natural));
    label->setFixedHeight(label->heightForWidth(label->width()));
}

QPixmap badgePixmap(IconFactory::Symbol symbol, int symbolSize, const QColor &red, qreal ratio)
{
    // The pixmap is sized in device pixels but drawn in logical ones: at a ratio of 2 it is 144
    // wide, and the painter still works in 72.
    QPixmap badge(QSize(badgeSize, badgeSize) * ratio);
    badge.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so the corners outside the plate must be cleared first.
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(0, 0, badgeSize, badgeSize), 18, 18);
    painter.fillPath(plate, Appearance::withOpacity(red, 0.10));
    // A symbol of 40 is inset by 16 on each side; dividing by 2.0 keeps the half for odd sizes.
    const qreal inset = (badgeSize - symbolSize) / 2.0;
    IconFactory::paint(painter, QRectF(inset, inset, symbolSize, symbolSize), symbol, red, 2.0);
    return badge;
}

}

ContentStatePanel::ContentStatePanel(QWidget *parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_title(new QLabel(this))
    , m_message(new QLabel(this))
    , m_button(new QPushButton(this))
{
    m_symbol->setObjectName(QStringLiteral("stateSymbol"));
    m_symbol->setAlignment(Qt::AlignCenter);
    m_title->setObjectName(QStringLiteral("stateTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setFont(Typography::font(Typography::Style::title3, QFont::DemiBold));
    m_message->setObjectName(QStringLiteral("stateMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFont(Typography::font(Typography::Style::callout));
    m_button->setObjectName(QStringLiteral("stateButton"));
    // The callback is looked up at the click, so this one connection serves whatever content is
    // set later. Calling an empty std::function would throw, hence the check.
    QObject::connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_content.onButton)
            m_content.onButton();
    });

    auto *text = new QVBoxLayout;
    text->setSpacing(6);
    text->addWidget(m_title, 0, Qt::AlignHCenter);
    text->addWidget(m_message, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addLayout(text);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_button->hide();
}

void ContentStatePanel::setContent(Content content)
{
    // The argument has been moved from after this line, so everything below reads m_content.
    m_content = std::move(content);
    m_title->setText(m_content.title);
    m_title->setVisible(!m_content.title.isEmpty());
    m_message->setText(m_content.message);
    m_message->setVisible(!m_content.message.isEmpty());
    // Both fits have to follow the new texts, because the fixed sizes still belong to the old
    // ones.
    fitToText(m_title);
    fitToText(m_message);
    m_message->setTextInteractionFlags(m_content.selectableMessage ? Qt::TextSelectableByMouse
                                                                   : Qt::NoTextInteraction);
    // "&" in a table name is no mnemonic.
    m_button->setText(QString(m_content.buttonText).replace(u'&', QStringLiteral("&&")));
    m_button->setVisible(!m_content.buttonText.isEmpty());
    m_button->setAutoDefault(false);
    layout()->setSpacing(m_content.badge ? 14 : 12);
    applyColors();
    update();
}

// The symbol is a pixmap with its colour drawn in, so a palette change does not reach it and it
// must be rendered again.
void ContentStatePanel::applyColors()
{
    const QPalette &colors = palette();
    const qreal ratio = devicePixelRatioF();
    if (m_content.badge) {
        m_symbol->setPixmap(
            badgePixmap(m_content.symbol, m_content.symbolSize, Appearance::destructive(colors), ratio));
    } else {
        m_symbol->setPixmap(IconFactory::pixmap(m_content.symbol, Appearance::tertiaryLabel(colors),
                                                m_content.symbolSize, ratio));
    }
    QPalette secondary = m_message->palette();
    secondary.setColor(QPalette::WindowText, Appearance::secondaryLabel(colors));
    m_message->setPalette(secondary);
}

void ContentStatePanel::paintEvent(QPaintEvent *)
{
    // When not filled, the panel paints nothing and whatever lies behind it shows through.
    if (!m_content.filled)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::windowBackground(palette()));
}

// Setting the message label's palette in applyColors sends this event to the label and not to the
// panel, so the call does not come back here.
void ContentStatePanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}
