/*
 * Shows a help message in a popover that is built anew for each opening. A click passes the
 * opposite of the open flag to setShowPopover, which ignores a call that changes nothing. The
 * popover's closed signal resets both flag and pointer, so the next click opens it again instead
 * of counting as a close.
 */
#include "views/connections/InlineHelpButton.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "views/common/Popover.h"
#include "look/Typography.h"

#include <QLabel>

InlineHelpButton::InlineHelpButton(const QString &message, QWidget *parent)
    : QToolButton(parent)
    , m_message(message)
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setIcon(IconFactory::icon(IconFactory::Symbol::questionmarkCircle, Appearance::secondaryLabel(palette()), 14));
    setIconSize(QSize(14, 14));
    setFixedSize(18, 18);
    setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // Escaping keeps tags in the message from being rendered as rich text.
    setToolTip(message.toHtmlEscaped());
    QObject::connect(this, &QToolButton::clicked, this, [this] { setShowPopover(!m_showPopover); });
}

void InlineHelpButton::setShowPopover(bool show)
{
    if (show == m_showPopover)
        return;
    m_showPopover = show;
    if (!show) {
        if (m_popover)
            m_popover->hide();
        return;
    }
    auto *text = new QLabel(m_message);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(Typography::font(Typography::Style::callout));
    text->setFixedWidth(260);
    text->setContentsMargins(12, 12, 12, 12);
    m_popover = new Popover(text, this);
    // Closing deletes the popover, so the handler below must drop the pointer.
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(m_popover, &Popover::closed, this, [this] {
        m_popover = nullptr;
        m_showPopover = false;
    });
    m_popover->showBelow(this);
}
