#include "views/common/TransferLabels.h"

#include "look/Appearance.h"
#include "look/Typography.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>

namespace {

// Keeps a label's text colour on its role across palette changes.
class RoleLabel : public QLabel {
public:
    RoleLabel(QWidget *parent, TransferLabels::ColorRole role)
        : QLabel(parent)
        , m_role(role)
    {
        applyRole();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && !m_applying)
            applyRole();
    }

private:
    void applyRole()
    {
        m_applying = true;
        // From the window's palette: the label's own holds the colour set here.
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText, m_role(window()->palette()));
        setPalette(colors);
        m_applying = false;
    }

    TransferLabels::ColorRole m_role;
    bool m_applying = false;
};

constexpr int transferSymbolSize = 12;

}

QLabel *TransferLabels::plain(QWidget *parent, const QFont &font, ColorRole color)
{
    auto *label = new RoleLabel(parent, color);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

SymbolTextLine::SymbolTextLine(QWidget *parent)
    : QWidget(parent)
    , m_symbolLabel(new QLabel(this))
    , m_text(new QLabel(this))
{
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(Typography::font(Typography::Style::caption));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_symbolLabel->setFixedSize(transferSymbolSize, transferSymbolSize);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_symbolLabel, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
}

void SymbolTextLine::setLine(IconFactory::Symbol symbol, const QString &text, TransferLabels::ColorRole color,
                          int maxLines)
{
    m_symbol = symbol;
    m_color = color;
    m_text->setText(text);
    m_maxTextHeight =
        maxLines == wholeText ? QWIDGETSIZE_MAX : QFontMetrics(m_text->font()).lineSpacing() * maxLines;
    m_text->setMaximumHeight(m_maxTextHeight);
    m_text->setWordWrap(maxLines == wholeText || maxLines > 1);
    fitText();
    repaintSymbol();
}

void SymbolTextLine::fitText()
{
    // A wrapped label is laid out at its one-line hint; ask it for the
    // height its text takes at its width, up to the line limit.
    // A label's heightForWidth never answers below its minimum height, so
    // the old one goes first, or a line once wrapped narrow stays tall.
    m_text->setMinimumHeight(0);
    const int width = m_text->width() > 1 ? m_text->width() : m_text->sizeHint().width();
    const int wanted = m_text->wordWrap() ? m_text->heightForWidth(width) : m_text->sizeHint().height();
    m_text->setMinimumHeight(std::min(std::max(wanted, 0), m_maxTextHeight));
}

void SymbolTextLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitText();
}

QString SymbolTextLine::text() const
{
    return m_text->text();
}

QColor SymbolTextLine::color() const
{
    return m_color ? m_color(window()->palette()) : QColor();
}

void SymbolTextLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        repaintSymbol();
}

void SymbolTextLine::repaintSymbol()
{
    if (!m_color)
        return;
    const QColor shown = color();
    QPalette colors = m_text->palette();
    colors.setColor(QPalette::WindowText, shown);
    m_text->setPalette(colors);
    m_symbolLabel->setPixmap(IconFactory::pixmap(m_symbol, shown, transferSymbolSize, devicePixelRatioF()));
}
