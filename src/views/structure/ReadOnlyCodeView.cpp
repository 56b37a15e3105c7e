/*
 * Sets up a plain text editor as a selectable, unframed view and keeps an optional caller's colour
 * on its text. setTextColor stores the colour, applyTextColor writes it into the palette, and
 * changeEvent writes it again when a new palette has replaced it.
 */
#include "views/structure/ReadOnlyCodeView.h"

#include "look/Typography.h"

#include <QEvent>
#include <QScrollBar>

ReadOnlyCodeView::ReadOnlyCodeView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Has to follow setReadOnly, which picks interaction flags of its own.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    // The margin belongs to the text: it scrolls with it.
    document()->setDocumentMargin(margin);
    setFont(Typography::monospacedFont(12, QFont::Medium));
    applyTextColor();
}

void ReadOnlyCodeView::setText(const QString &text)
{
    setPlainText(text);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

QString ReadOnlyCodeView::text() const
{
    return toPlainText();
}

void ReadOnlyCodeView::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyTextColor();
}

QColor ReadOnlyCodeView::textColor() const
{
    return palette().color(QPalette::Text);
}

// applyTextColor sets the palette and so leads back here; comparing the colours ends that loop, as
// the second pass finds the colour in place.
void ReadOnlyCodeView::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    // A new palette (a theme switch) keeps the caller's colour.
    if (event->type() == QEvent::PaletteChange && m_textColor && palette().color(QPalette::Text) != *m_textColor)
        applyTextColor();
}

void ReadOnlyCodeView::applyTextColor()
{
    QPalette colours = palette();
    // Nothing behind the text but the caller's card.
    colours.setColor(QPalette::Base, Qt::transparent);
    if (m_textColor) {
        // A palette stores its colours per group, so all three are set to keep the text the same
        // in an inactive window or a disabled view.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            colours.setColor(group, QPalette::Text, *m_textColor);
    }
    setPalette(colours);
}
