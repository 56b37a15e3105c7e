/*
 * Shows the view model's error message on a faint red strip, in one of two forms fixed at
 * construction. follow() copies the message into the label and shows the strip only while there is
 * one; it runs at the end of construction and on errorMessageChanged. Dismiss does not hide the
 * strip itself: it clears the error in the view model, and the strip goes when that change is
 * signalled.
 */
#include "views/structure/StructureErrorBanner.h"

#include "views/common/Appearance.h"
#include "views/common/IconFactory.h"
#include "views/common/Typography.h"
#include "views/connections/SeparatorLine.h"
#include "views/content/WrappedTextLabel.h"

#include "viewmodel/AppViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

StructureErrorBanner::StructureErrorBanner(AppViewModel &vm, Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_vm(&vm)
    , m_message(new WrappedTextLabel(this))
    , m_dismiss(new QPushButton(QStringLiteral("Dismiss"), this))
    , m_row(new QWidget(this))
{
    auto *icon = new QLabel(m_row);
    icon->setPixmap(IconFactory::pixmap(IconFactory::Symbol::exclamationmarkTriangleFill, Appearance::destructive(palette()),
                                        14, devicePixelRatioF()));
    icon->setFixedSize(14, 14);
    m_message->setObjectName(QStringLiteral("structureErrorMessage"));
    m_message->setFont(Typography::systemFont(13, QFont::Medium));
    m_message->setMaxLines(kind == Kind::banner ? 3 : 4);
    m_message->setColorRole(&Appearance::secondaryLabel);
    m_dismiss->setFlat(true);
    // An auto-default button in a dialog can be triggered by Return; this one should react only
    // when it is chosen itself.
    m_dismiss->setAutoDefault(false);
    m_dismiss->setFont(Typography::font(Typography::Style::caption, QFont::Medium));
    m_dismiss->setCursor(Qt::PointingHandCursor);

    auto *row = new QHBoxLayout(m_row);
    const int side = kind == Kind::banner ? 14 : 16;
    row->setContentsMargins(side, 8, side, 8);
    row->setSpacing(10);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(m_message, 1, Qt::AlignVCenter);
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);
    // The button exists in both kinds and is only hidden in a sheet row, so dismissButton() has a
    // widget to return either way.
    m_dismiss->setVisible(kind == Kind::banner);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (kind == Kind::banner)
        layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(m_row);
    if (kind == Kind::sheetRow)
        layout->addWidget(new SeparatorLine(Qt::Horizontal, this));

    // Passing this as context ends the connection with the banner; the check inside covers a view
    // model that was destroyed first.
    QObject::connect(m_dismiss, &QPushButton::clicked, this, [this] {
        if (m_vm)
            m_vm->setErrorMessage(std::nullopt);
    });
    QObject::connect(&vm, &AppViewModel::errorMessageChanged, this, &StructureErrorBanner::follow);
    follow();
}

void StructureErrorBanner::follow()
{
    const std::optional<QString> message = m_vm ? m_vm->errorMessage() : std::nullopt;
    m_message->setText(message.value_or(QString()));
    // Presence decides, not the text: an error holding an empty string still shows the strip.
    setVisible(message.has_value());
}

void StructureErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(m_row->geometry(), Appearance::withOpacity(Appearance::destructive(palette()), 0.06));
}
