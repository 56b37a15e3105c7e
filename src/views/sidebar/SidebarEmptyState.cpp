/*
 * Shows a message in a column centred between two stretches, in one of two forms: symbol, title
 * and explanation, or spinner and explanation. Both constructors start from centredColumn, add
 * their content and close with the second stretch, and both get their text label from explanation.
 */
#include "views/sidebar/SidebarEmptyState.h"

#include "look/Appearance.h"
#include "views/common/BoundedWrapLabel.h"
#include "look/Typography.h"
#include "views/common/BusySpinner.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Adds only the stretch above the content. The caller must add one below after its last widget, or
// the content sinks to the bottom.
QVBoxLayout *centredColumn(QWidget *owner, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(spacing);
    layout->addStretch(1);
    return layout;
}

// The colour is derived from the parent's palette when the label is made. The width cap of 220
// keeps the lines short when the sidebar is wide.
QLabel *explanation(const QString &text, QWidget *parent)
{
    auto *label = new BoundedWrapLabel(text, parent);
    label->setObjectName(QStringLiteral("emptyStateText"));
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(Typography::font(Typography::Style::callout));
    label->setMaximumWidth(220);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Appearance::secondaryLabel(parent->palette()));
    label->setPalette(p);
    return label;
}

}

SidebarEmptyState::SidebarEmptyState(IconFactory::Symbol symbol, const QString &title, const QString &text,
                                     QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *layout = centredColumn(this, 12);
    auto *icon = new QLabel(this);
    icon->setPixmap(IconFactory::pixmap(symbol, Appearance::tertiaryLabel(palette()), 40, devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    // A title that contains tags is shown as written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Typography::font(Typography::Style::title3, QFont::DemiBold));
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    m_text = explanation(text, this);
    layout->addWidget(m_text);
    layout->addStretch(1);
}

SidebarEmptyState::SidebarEmptyState(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *layout = centredColumn(this, 10);
    layout->addWidget(new BusySpinner(14, this), 0, Qt::AlignHCenter);
    m_text = explanation(text, this);
    layout->addWidget(m_text);
    layout->addStretch(1);
}

QString SidebarEmptyState::title() const
{
    // The spinner form never sets m_title, so it reports an empty title; m_text is set by both
    // constructors and needs no test.
    return m_title ? m_title->text() : QString();
}

QString SidebarEmptyState::text() const
{
    return m_text->text();
}
