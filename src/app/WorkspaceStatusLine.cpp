/*
 * Mirrors the view model's status message into one elided label on a painted strip. The
 * constructor connects follow() to the change signal and then calls it once, because the signal
 * alone would miss a message already set. The strip reads its palette at each paint, while the
 * label holds a copied colour that changeEvent() has to renew.
 */
#include "app/WorkspaceStatusLine.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "viewmodel/AppViewModel.h"
#include "views/common/ElidedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

WorkspaceStatusLine::WorkspaceStatusLine(AppViewModel &vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(&vm)
    , m_label(new ElidedLabel(QString(), this))
{
    setObjectName(QStringLiteral("workspaceStatusLine"));
    setFixedHeight(lineHeight);
    m_label->setObjectName(QStringLiteral("statusText"));
    m_label->setFont(Typography::font(Typography::Style::caption));
    applyColour();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(m_label, 1, Qt::AlignVCenter);
    QObject::connect(&vm, &AppViewModel::statusMessageChanged, this, &WorkspaceStatusLine::follow);
    follow();
}

void WorkspaceStatusLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::windowBackground(palette()));
    painter.fillRect(rect(), Appearance::tint(palette(), 0.03));
    painter.fillRect(QRect(0, 0, width(), 1), Appearance::separator(palette()));
}

void WorkspaceStatusLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColour();
}

void WorkspaceStatusLine::applyColour()
{
    // Only the label's palette is replaced; setting it on this widget would raise PaletteChange
    // here again.
    QPalette muted = palette();
    muted.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    m_label->setPalette(muted);
}

void WorkspaceStatusLine::follow()
{
    // The QPointer reads null once the view model is gone, which empties the line.
    const QString text = m_vm ? m_vm->statusMessage() : QString();
    m_label->setText(text);
    m_label->setToolTip(text.toHtmlEscaped());
}
