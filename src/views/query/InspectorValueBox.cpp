/*
 * Shows a text value in a form that is cheap to lay out while keeping the raw value for copying.
 * shownText inserts the extra breaks and records where each shown line starts in the raw text;
 * rawPosition uses that table to translate a selection back. Short values are fitted to their
 * laid-out height again whenever the width changes.
 */
#include "views/query/InspectorValueBox.h"

#include "look/Typography.h"

#include <QMimeData>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The characters the text document starts a new line at.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

}

InspectorValueBox::InspectorValueBox(const QString &value, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_raw(value)
    , m_measured(value.size() <= measuredLength)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFont(Typography::monospacedFont(13));
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setPlainText(shownText());
    if (m_measured) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A one-line placeholder height until the first resize schedules fitHeight.
        setFixedHeight(fontMetrics().lineSpacing() + 2);
    } else {
        setFixedHeight(maximumHeight);
    }
}

// Rebuilds m_lineStarts along with the text, one entry per shown line. For 600 characters without
// breaks the entries are 0, 256 and 512.
QString InspectorValueBox::shownText()
{
    QString shown;
    shown.reserve(m_raw.size() + m_raw.size() / lineChunk + 1);
    m_lineStarts.assign(1, 0);
    qsizetype column = 0;
    const qsizetype size = m_raw.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = m_raw[i];
        if (isLineBreak(c)) {
            // CR LF is one line break to the document.
            i += c == u'\r' && i + 1 < size && m_raw[i + 1] == u'\n' ? 2 : 1;
            shown.append(u'\n');
            m_lineStarts.push_back(i);
            column = 0;
            continue;
        }
        // A cut never falls before a low surrogate, which would split a character in two; such a
        // line runs to 257 units instead.
        if (column >= lineChunk && !c.isLowSurrogate()) {
            shown.append(u'\n');
            m_lineStarts.push_back(i);
            column = 0;
        }
        shown.append(c);
        ++column;
        ++i;
    }
    return shown;
}

qsizetype InspectorValueBox::rawPosition(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return m_raw.size();
    const size_t line = size_t(block.blockNumber());
    if (line >= m_lineStarts.size())
        return m_raw.size();
    // In the 600-character case, shown position 300 lies in block 1, which begins at 257 after the
    // added break. Its offset of 43 gives raw position 256 + 43 = 299.
    return std::min(m_raw.size(), m_lineStarts[line] + (position - block.position()));
}

QString InspectorValueBox::rawTextBetween(int start, int end) const
{
    const qsizetype from = rawPosition(std::min(start, end));
    const qsizetype to = rawPosition(std::max(start, end));
    return m_raw.mid(from, to - from);
}

QMimeData *InspectorValueBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(rawTextBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void InspectorValueBox::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // fitHeight changes the height and so causes another resize; comparing widths keeps that from
    // scheduling a fit again.
    if (m_measured && event->size().width() != m_lastWidth) {
        m_lastWidth = event->size().width();
        // Once the document has been laid out at the new width.
        QTimer::singleShot(0, this, &InspectorValueBox::fitHeight);
    }
}

void InspectorValueBox::fitHeight()
{
    qreal height = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        height += blockBoundingRect(block).height();
    // Three lines of 16 pixels give 48 + 2 = 50; anything above 260 is held there and scrolls.
    const int fitted = std::min(maximumHeight, std::max(fontMetrics().lineSpacing(), int(std::ceil(height))) + 2);
    if (fitted != this->height()) {
        setFixedHeight(fitted);
        setVerticalScrollBarPolicy(fitted >= maximumHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}
