/*
 * Breaks a text into lines for a given width and draws them. layOut does the breaking for both
 * heightForWidth and paintEvent, so the height reported and the lines drawn follow the same rules.
 * Changes to text, line limit or font go through invalidate, which drops the cached height; a
 * colour change only repaints.
 */
#include "views/common/WrappedTextLabel.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

// The result of one layout pass: the strings to draw, their common height, and whether the last
// one differs from the text it stands for.
struct WrappedTextLabel::Lines {
    QList<QString> texts;
    int lineHeight = 0;
    bool elided = false;
};

WrappedTextLabel::WrappedTextLabel(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedTextLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The old tooltip belongs to the old text; the next paint sets a new one if the new text is
    // cut.
    setToolTip(QString());
    invalidate();
}

void WrappedTextLabel::invalidate()
{
    // No laid-out width is negative, so -1 forces the next heightForWidth to measure again.
    m_heightWidth = -1;
    updateGeometry();
    update();
}

void WrappedTextLabel::setMaxLines(int lines)
{
    m_maxLines = lines;
    invalidate();
}

void WrappedTextLabel::setColorRole(QColor (*role)(const QPalette &))
{
    m_colorRole = role;
    update();
}

// Returns no lines for empty text or a width of zero or less, which makes the height 0.
WrappedTextLabel::Lines WrappedTextLabel::layOut(int width) const
{
    Lines lines;
    const QFontMetrics metrics(font());
    lines.lineHeight = lineHeight();
    if (m_text.isEmpty() || width <= 0)
        return lines;
    // A text layout breaks lines at line separators only; a line feed would
    // run two lines of a message together. The swap keeps every position.
    QString laidOut = m_text;
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just its own part, so that
        // eliding can tell whether anything is left over. With a limit of 2 this happens when one
        // line is already stored.
        if (m_maxLines > 0 && lines.texts.size() == m_maxLines - 1) {
            const QString rest = m_text.sliced(line.textStart());
            const QString shown = metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
            // Also true when simplified() alone changed the text, such as a line break folded into
            // a space; the tooltip then shows the original form.
            lines.elided = shown != rest;
            lines.texts.append(shown);
            break;
        }
        lines.texts.append(m_text.sliced(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

int WrappedTextLabel::heightForWidth(int width) const
{
    // Only the latest width is remembered. Anything new that affects line breaks or line height
    // must call invalidate, or a stale height is returned.
    if (width != m_heightWidth) {
        const Lines lines = layOut(width);
        m_height = int(lines.texts.size()) * lines.lineHeight;
        m_heightWidth = width;
    }
    return m_height;
}

int WrappedTextLabel::lineHeight() const
{
    // One pixel more than the font's height: an underscore of a small font
    // lies on its last row.
    return QFontMetrics(font()).height() + 1;
}

QSize WrappedTextLabel::sizeHint() const
{
    // Asks for the whole text on one line; the height for a narrower width comes from
    // heightForWidth.
    const int width = QFontMetrics(font()).horizontalAdvance(m_text) + 1;
    return QSize(width, m_text.isEmpty() ? 0 : lineHeight());
}

QSize WrappedTextLabel::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout shrink the label below its longest word.
    return QSize(0, m_text.isEmpty() ? 0 : lineHeight());
}

void WrappedTextLabel::paintEvent(QPaintEvent *)
{
    const Lines lines = layOut(width());
    QPainter painter(this);
    painter.setPen(m_colorRole ? m_colorRole(palette()) : palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    int y = metrics.ascent();
    for (QString line : lines.texts) {
        // Break characters at a line's end are not drawn.
        while (!line.isEmpty() && (line.back() == u'\n' || line.back() == u'\r' || line.back() == QChar::LineSeparator))
            line.chop(1);
        painter.drawText(QPoint(0, y), line);
        y += lines.lineHeight;
    }
    // Rich text on purpose: escaped, it shows the name exactly as typed.
    const QString tip = lines.elided ? QStringLiteral("<p style=\"white-space:pre-wrap\">") + m_text.toHtmlEscaped()
                                           + QStringLiteral("</p>")
                                     : QString();
    // Only whether the text was cut at the painted width decides the tooltip, so it is set here,
    // and only on a change.
    if (toolTip() != tip)
        setToolTip(tip);
}

void WrappedTextLabel::changeEvent(QEvent *event)
{
    // Line breaks and line height both depend on the font, so the cached height no longer holds.
    if (event->type() == QEvent::FontChange)
        invalidate();
    QWidget::changeEvent(event);
}
