/*
 * Sets font, tab width, wrapping and scroll bars of a plain text view in one call.
 */
#include "views/query/SQLTextSettings.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

void applySQLTextSettings(QPlainTextEdit &view)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    view.setFont(font);
    // Measured with the font just set: a space 8 px wide puts the stops 32 px apart.
    view.setTabStopDistance(QFontMetricsF(font).horizontalAdvance(u' ') * 4);
    view.setUndoRedoEnabled(true);
    view.document()->setDocumentMargin(8);
    view.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A single very long line still wraps.
    view.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFrameShape(QFrame::NoFrame);
}
