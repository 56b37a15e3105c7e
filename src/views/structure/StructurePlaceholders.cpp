/*
 * Builds the full-area pages for when there is no structure to show: a spinner, a prompt to choose
 * a table, and a failure page with a message and a retry button. The first two have fixed contents
 * and come from plain functions; the failure page is a class because its message changes. All
 * three centre their contents between two stretches and take their text labels from centredText().
 * The failure page does nothing on a click itself: its owner connects to tryAgainButton().
 */
#include "views/structure/StructurePlaceholders.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "views/common/SheetFrame.h"
#include "look/Typography.h"
#include "views/common/BusySpinner.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The colour comes as a function so that it is worked out from the label's own palette. Plain text
// matters for the failure message, which is set from outside: markup in it appears as typed.
QLabel *centredText(const QString &text, const QFont &font, QColor (*color)(const QPalette &), QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color(palette));
    label->setPalette(palette);
    return label;
}

// Needs a parent that is not null, because its pixel ratio is read for the pixmap.
QLabel *symbol(IconFactory::Symbol symbol, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(IconFactory::pixmap(symbol, color, size, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The failure view's tile: the warning triangle on a faint red rounded square.
class FailureTile : public QWidget {
public:
    explicit FailureTile(QWidget *parent) : QWidget(parent) { setFixedSize(72, 72); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One colour serves both parts: at a tenth of its opacity for the square, in full for the
        // symbol.
        const QColor red = Appearance::destructive(palette());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Appearance::withOpacity(red, 0.1));
        painter.drawRoundedRect(QRectF(rect()), 18, 18);
        // Insets of 22 on each side of the 72-pixel tile leave a square of 28 by 28 for the
        // symbol.
        IconFactory::paint(painter, QRectF(rect()).adjusted(22, 22, -22, -22), IconFactory::Symbol::exclamationmarkTriangle,
                           red, 2);
    }
};

}

namespace StructurePlaceholders {

// The parent owns the page and, through it, everything on it. The spinner is centred as a layout
// item, while the text label spans the width and centres its own text.
QWidget *loading(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(10);
    layout->addStretch(1);
    layout->addWidget(new BusySpinner(24, page), 0, Qt::AlignHCenter);
    layout->addWidget(centredText(QStringLiteral("Loading structure…"), Typography::font(Typography::Style::callout),
                                  &Appearance::secondaryLabel, page));
    layout->addStretch(1);
    return page;
}

QWidget *emptyState(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(12);
    layout->addStretch(1);
    // Added without an alignment, the label fills the width and centres the pixmap inside itself.
    layout->addWidget(symbol(IconFactory::Symbol::listBulletRectangle, Appearance::tertiaryLabel(page->palette()), 40, page));
    layout->addWidget(centredText(QStringLiteral("Choose a Table"), Typography::font(Typography::Style::title3, QFont::DemiBold),
                                  &Appearance::primaryLabel, page));
    QLabel *hint = centredText(QStringLiteral("Select a table from the sidebar to inspect columns, indexes, and keys."),
                               Typography::font(Typography::Style::callout), &Appearance::secondaryLabel, page);
    // Makes the hint wrap on a wide page instead of running on in one long line. A label of
    // limited width no longer fills the row, so it is added with an alignment to stay in the
    // middle.
    hint->setMaximumWidth(420);
    layout->addWidget(hint, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

}

// The message is empty until setMessage() is called.
StructureFailureView::StructureFailureView(QWidget *parent)
    : QWidget(parent)
    , m_message(centredText(QString(), Typography::font(Typography::Style::callout), &Appearance::secondaryLabel, this))
    , m_tryAgain(SheetFrame::textButton(QStringLiteral("Try Again"), this))
{
    m_message->setObjectName(QStringLiteral("structureFailureMessage"));
    m_message->setMaximumWidth(420);
    // Lets the user select and copy the error text.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);
    layout->addStretch(1);
    layout->addWidget(new FailureTile(this), 0, Qt::AlignHCenter);
    // A nested layout keeps the title and the message 6 pixels apart, closer than the 14 between
    // the other parts.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(centredText(QStringLiteral("Unable to Load Structure"),
                                 Typography::font(Typography::Style::title3, QFont::DemiBold), &Appearance::primaryLabel, this));
    texts->addWidget(m_message, 0, Qt::AlignHCenter);
    layout->addLayout(texts);
    SheetFrame::makeProminent(m_tryAgain);
    layout->addWidget(m_tryAgain, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void StructureFailureView::setMessage(const QString &message)
{
    // Only replaces the text; showing the page is up to the caller.
    m_message->setText(message);
}

QString StructureFailureView::message() const
{
    return m_message->text();
}
