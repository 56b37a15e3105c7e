/*
 * Switches between a scrolled list of row widgets and a painted placeholder, two pages of one
 * stacked layout. Each call of setRows builds a new container, moves the given rows into it and
 * only then deletes the old container, with whatever rows are still inside. The constructor ends
 * in the same method with an empty list, so the scroll area has a content widget and a page is
 * chosen from the start.
 */
#include "views/structure/KeyListArea.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"
#include "views/common/RoundedPanel.h"

#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int emptySymbolSize = 28;
constexpr int symbolTextSpacing = 10;

}

// Painted, so its colours follow the palette it is shown with.
class KeyListArea::EmptyState : public QWidget {
public:
    EmptyState(IconFactory::Symbol symbol, const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_text(text)
    {
        // Set on the widget so that paintEvent measures with the font its painter starts with.
        setFont(Typography::font(Typography::Style::body));
        // The text is only painted, so assistive tools need it as the accessible name.
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics metrics(font());
        const int height = emptySymbolSize + symbolTextSpacing + metrics.height();
        // Centres symbol, gap and text as one block: in a height of 200 with 16-pixel text the
        // block is 28 + 10 + 16 = 54, so it starts at 73 and the text at 111.
        const int top = (this->height() - height) / 2;
        const QRectF symbol((width() - emptySymbolSize) / 2.0, top, emptySymbolSize, emptySymbolSize);
        IconFactory::paint(painter, symbol, m_symbol, Appearance::tertiaryLabel(palette()), 1.6);
        painter.setPen(Appearance::secondaryLabel(palette()));
        const QRect text(0, top + emptySymbolSize + symbolTextSpacing, width(), metrics.height());
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    IconFactory::Symbol m_symbol;
    QString m_text;
};

KeyListArea::KeyListArea(IconFactory::Symbol emptySymbol, const QString &emptyText, QWidget *parent)
    : QWidget(parent)
    , m_emptyText(emptyText)
    , m_pages(new QStackedLayout(this))
    , m_empty(new EmptyState(emptySymbol, emptyText, this))
    , m_scroll(new QScrollArea(this))
{
    m_empty->setObjectName(QStringLiteral("emptyState"));
    m_scroll->setObjectName(QStringLiteral("keyList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_scroll);
    setRows({});
}

void KeyListArea::setRows(const QList<QWidget *> &rows)
{
    // The old rows go with their container.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(10, 10, 10, 10);
    // The rows' rounded ground, inset from the sheet's edges.
    auto *card = new RoundedPanel(10, &Appearance::controlBackground, content);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    // Dividers go between rows only: three rows get two, a single row none.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto *divider = new SeparatorLine(Qt::Horizontal, card);
            column->addWidget(divider);
        }
        rows[i]->setParent(card);
        column->addWidget(rows[i]);
    }
    outer->addWidget(card);
    outer->addStretch(1);
    // takeWidget hands the old container back to the caller, so it has to be deleted here; on the
    // first call it is null and the delete does nothing. Pointers kept from an earlier rows() end
    // here unless the same row was passed in again.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_rows = rows;
    m_pages->setCurrentWidget(rows.isEmpty() ? static_cast<QWidget *>(m_empty) : m_scroll);
}

bool KeyListArea::showsEmptyState() const
{
    return m_pages->currentWidget() == m_empty;
}
