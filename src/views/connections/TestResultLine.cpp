/*
 * Shows the outcome of a connection test as a tinted icon beside a wrapped, selectable message.
 * One call to setResult updates the icon, the colour, the text and the stored flag together, and
 * the text getters are built from that flag and the message label.
 */
#include "views/connections/TestResultLine.h"

#include "look/Appearance.h"
#include "look/HexColor.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"

#include <QHBoxLayout>
#include <QLabel>

TestResultLine::TestResultLine(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    m_text->setObjectName(QStringLiteral("testResultText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFont(Typography::font(Typography::Style::callout));
    m_icon->setFixedSize(14, 14);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(6);
    // Top alignment keeps the icon beside the first line when a long message wraps.
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
}

void TestResultLine::setResult(bool success, const QString &message)
{
    m_success = success;
    const bool dark = Appearance::isDark(palette());
    const QColor color = m_success ? hexColor(dark ? QStringLiteral("#30D158") : QStringLiteral("#248A3D"))
                                   : hexColor(dark ? QStringLiteral("#FF453A") : QStringLiteral("#D70015"));
    m_icon->setPixmap(IconFactory::pixmap(
        m_success ? IconFactory::Symbol::checkmarkCircleFill : IconFactory::Symbol::xmarkCircleFill, color, 14,
        devicePixelRatioF()));
    // This local hides the palette() method from here on, so the dark check has to come before it.
    // Working on a copy of the label's own palette leaves its other colours alone.
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, color);
    m_text->setPalette(palette);
    m_text->setText(message);
}

QString TestResultLine::text() const
{
    // The mark is added only here and is never part of the label, so selecting the shown message
    // copies it without the mark.
    return (m_success ? QStringLiteral("✓ ") : QStringLiteral("✗ ")) + m_text->text();
}

QString TestResultLine::shownText() const
{
    return m_text->text();
}
