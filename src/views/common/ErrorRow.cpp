/*
 * Shows an error in a row and keeps its label filled with as much of the message as fits. The
 * whole message stays in m_text and the label holds a cut copy made from it. A change of text,
 * line limit, padding, message font or row width goes through refit(), which works out the free
 * width with messageWidth(), breaks and cuts the message with fittedText(), and hands the result
 * to the label. Colours and the icon are set again when the palette changes.
 */
#include "views/common/ErrorRow.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int iconSize = 16;
constexpr int iconTextSpacing = 10;

}

ErrorRow::ErrorRow(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("errorRow"));
    m_icon->setFixedSize(iconSize, iconSize);
    paintIcon();
    m_message->setObjectName(QStringLiteral("errorRowMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Ignored keeps the label's text from asking for a width. The width comes from the row, and
    // the text is then cut to it, not the other way round.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_message->setFont(Typography::systemFont(13, QFont::Medium));
    QPalette colors = m_message->palette();
    colors.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    m_message->setPalette(colors);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(iconTextSpacing);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addWidget(m_message, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ErrorRow::setText(const QString &text)
{
    m_text = text;
    // A tooltip is rich text when it looks like markup: escape it.
    setToolTip(text.toHtmlEscaped());
    refit();
}

QString ErrorRow::shownText() const
{
    return m_message->text();
}

void ErrorRow::setMaxLines(int lines)
{
    // At least one line, since fittedText() counts up to m_maxLines - 1 and would never reach a
    // negative number.
    m_maxLines = std::max(1, lines);
    refit();
}

void ErrorRow::setPadding(const QMargins &padding)
{
    layout()->setContentsMargins(padding);
    refit();
}

void ErrorRow::setTextFont(const QFont &font)
{
    m_message->setFont(font);
    refit();
}

void ErrorRow::setDismissAction(std::function<void()> action)
{
    // A later call swaps the action and leaves the one button and its connection in place, as the
    // click handler reads m_dismissAction at the time of the press. An empty action makes the
    // press do nothing.
    m_dismissAction = std::move(action);
    if (m_dismiss)
        return;
    m_dismiss = new QPushButton(QStringLiteral("Dismiss"), this);
    m_dismiss->setObjectName(QStringLiteral("errorRowDismiss"));
    m_dismiss->setAutoDefault(false);
    static_cast<QHBoxLayout *>(layout())->addWidget(m_dismiss, 0, Qt::AlignVCenter);
    QObject::connect(m_dismiss, &QPushButton::clicked, this, [this] {
        if (m_dismissAction)
            m_dismissAction();
    });
    refit();
}

int ErrorRow::messageWidth(int rowWidth) const
{
    const QMargins padding = layout()->contentsMargins();
    // With the constructor's padding, a row of 400 leaves 400 - 16 - 16 - 16 - 10 = 342 for the
    // message, less another gap and the button once there is one. The result is held at 1 for rows
    // too narrow to have room.
    int width = rowWidth - padding.left() - padding.right() - iconSize - iconTextSpacing;
    if (m_dismiss)
        width -= iconTextSpacing + m_dismiss->sizeHint().width();
    return std::max(1, width);
}

QString ErrorRow::fittedText(int width) const
{
    QString text = m_text;
    // QTextLayout breaks a line at a line separator, not at '\n'. The swap is one character for
    // one, so positions in text stay valid.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, m_message->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    int lastStart = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With a limit of 4, this is met on the fourth line: its start is kept, an empty entry
        // holds its place, and the rest need not be laid out.
        if (lines.size() == m_maxLines - 1) {
            lastStart = line.textStart();
            lines.append(QString());
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    for (QString &line : lines) {
        // A forced break leaves its separator at the end of the line before it, and join() below
        // supplies the line breaks.
        line.remove(QChar::LineSeparator);
        while (line.endsWith(u' '))
            line.chop(1);
    }
    if (lines.size() == m_maxLines) {
        // The last line takes the rest of the message, cut to the width.
        QString rest = text.mid(lastStart);
        // Later breaks become spaces, so that the rest stays on one line. A message that needs
        // exactly the limit also comes here, and is cut just if that line is too wide.
        rest.replace(QChar::LineSeparator, u' ');
        lines.last() = m_message->fontMetrics().elidedText(rest, Qt::ElideRight, width);
    }
    return lines.join(u'\n');
}

void ErrorRow::refit()
{
    // The label's lines are the row's height: a change of lines asks the
    // layout for another height.
    const QString fitted = fittedText(messageWidth(width()));
    // New text can change the row's height and so lead back here through resizeEvent(); an
    // unchanged text ends that round.
    if (fitted != m_message->text())
        m_message->setText(fitted);
}

void ErrorRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::withOpacity(Appearance::destructive(palette()), 0.06));
}

void ErrorRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refit();
}

void ErrorRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The icon's colour is baked into its pixmap and the label has a palette colour of its
        // own, so neither follows the row's palette by itself.
        paintIcon();
        QPalette colors = m_message->palette();
        colors.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
        m_message->setPalette(colors);
    } else if (event->type() == QEvent::FontChange) {
        refit();
    }
}

void ErrorRow::paintIcon()
{
    m_icon->setPixmap(IconFactory::pixmap(IconFactory::Symbol::exclamationmarkTriangleFill,
                                          Appearance::destructive(palette()), iconSize, devicePixelRatioF()));
}
