#include "views/structure/SecondaryLabel.h"

#include "look/Appearance.h"

#include <QEvent>

SecondaryLabel::SecondaryLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    applyColor();
}

void SecondaryLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !m_applying)
        applyColor();
}

void SecondaryLabel::applyColor()
{
    // Derived from the surroundings' text colour, not from this label's own
    // (which holds the derived colour already).
    const QPalette around = parentWidget() ? parentWidget()->palette() : palette();
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, Appearance::secondaryLabel(around));
    m_applying = true;
    setPalette(colors);
    m_applying = false;
}
