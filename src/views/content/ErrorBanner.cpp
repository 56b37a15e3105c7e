/*
 * Mirrors the view model's error message in a tinted strip. Each errorMessageChanged leads to
 * follow(), which copies the message into the label and shows or hides the whole widget, so the
 * banner keeps no message state besides the label's text.
 */
#include "views/content/ErrorBanner.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"

#include "viewmodel/AppViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ErrorBanner::ErrorBanner(AppViewModel &vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(&vm)
    , m_icon(new QLabel(this))
    , m_message(new QLabel(this))
    , m_row(new QWidget(this))
{
    m_icon->setPixmap(IconFactory::pixmap(IconFactory::Symbol::exclamationmarkTriangleFill, Appearance::destructive(palette()), 16,
                                          devicePixelRatioF()));
    m_icon->setFixedSize(16, 16);
    m_message->setObjectName(QStringLiteral("errorBannerMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setFont(Typography::systemFont(14, QFont::Medium));
    // With an ignored width hint a long message wraps inside the width the sheet has, instead of
    // pushing the sheet wider.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_message, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_row);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));

    QObject::connect(&vm, &AppViewModel::errorMessageChanged, this, &ErrorBanner::follow);
    // The signal tells only of later changes, so a message already set when the banner is built is
    // picked up here.
    follow();
}

QString ErrorBanner::message() const
{
    return m_message->text();
}

void ErrorBanner::follow()
{
    // m_vm turns null once the view model is destroyed; that counts as no message and hides the
    // banner.
    const std::optional<QString> message = m_vm ? m_vm->errorMessage() : std::nullopt;
    m_message->setText(message.value_or(QString()));
    setVisible(message.has_value());
}

void ErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only the row's area is tinted, which leaves the separator line below it in its own colour.
    painter.fillRect(m_row->geometry(), Appearance::withOpacity(Appearance::destructive(palette()), 0.08));
}
