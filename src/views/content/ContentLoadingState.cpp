/*
 * Stacks a spinner over a short text and centres the pair, with equal stretches above and below.
 * Everything is set up in the constructor.
 */
#include "views/content/ContentLoadingState.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/BusySpinner.h"

#include <QLabel>
#include <QVBoxLayout>

ContentLoadingState::ContentLoadingState(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("contentLoadingState"));
    auto *text = new QLabel(QStringLiteral("Loading\u2026"), this);
    text->setObjectName(QStringLiteral("loadingText"));
    text->setFont(Typography::font(Typography::Style::callout));
    // The label gets a changed copy of its own palette, so the dimmed text colour does not spread
    // to the spinner.
    QPalette secondary = text->palette();
    secondary.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    text->setPalette(secondary);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(new BusySpinner(24, this), 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}
