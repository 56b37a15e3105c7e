/*
 * Builds two placeholder screens from shared helpers, each a centred picture over a title and a
 * wrapped message. layOut() assembles the column and colours the message, and changeEvent()
 * repeats the colouring when the palette changes. That is needed because a message label stores
 * its colour, whereas the tile and the background look theirs up on each paint.
 */
#include "app/EmptyStateViews.h"

#include "app/FennickArt.h"
#include "app/FennickView.h"
#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps characters such as < literal; by default QLabel guesses whether a text is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Typography::font(Typography::Style::title3, QFont::DemiBold));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *messageLabel(const QString &text, int maximumWidth, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // This name is how colorEmptyStateMessages() finds the label, so the two strings must stay
    // equal.
    label->setObjectName(QStringLiteral("emptyStateMessage"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(Typography::font(Typography::Style::callout));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // A wrapped label placed by alignment gets no height for its width from the
    // layout, so its width and height are fixed here.
    label->setFixedWidth(qMin(maximumWidth, label->fontMetrics().horizontalAdvance(text) + 4));
    // Must follow the fixed width, because the height is worked out from it. With a limit of 420,
    // a text 300 pixels wide gets a 304-pixel label, while one 900 wide is held to 420, wraps and
    // needs more height.
    label->setMinimumHeight(label->heightForWidth(label->width()));
    return label;
}

void colorEmptyStateMessages(QWidget *owner)
{
    for (auto *label : owner->findChildren<QLabel *>(QStringLiteral("emptyStateMessage"))) {
        QPalette palette = label->palette();
        // The colour comes from the owner because the label's own palette may already hold the
        // WindowText set by an earlier call.
        palette.setColor(QPalette::WindowText, Appearance::secondaryLabel(owner->palette()));
        // The resulting PaletteChange goes to the label, not the owner, so changeEvent() does not
        // set itself off again.
        label->setPalette(palette);
    }
}

// A centred column: the picture, then the title over the message, 6 apart.
void layOut(QWidget *owner, QWidget *picture, int pictureSpacing, const QString &title, const QString &message,
            int messageWidth)
{
    auto *text = new QWidget(owner);
    auto *textLayout = new QVBoxLayout(text);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(6);
    textLayout->addWidget(titleLabel(title, text), 0, Qt::AlignHCenter);
    textLayout->addWidget(messageLabel(message, messageWidth, text), 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(owner);
    layout->setSpacing(pictureSpacing);
    // Equal stretches above and below keep the column vertically centred.
    layout->addStretch(1);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Comes last because findChildren() sees only labels that already exist; it searches nested
    // widgets too, so the one inside the text widget is found.
    colorEmptyStateMessages(owner);
}

class TableTile : public QWidget {
public:
    explicit TableTile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(72, 72);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Appearance::withOpacity(Appearance::quaternaryLabel(palette()), 0.35));
        painter.drawRoundedRect(rect(), 18, 18);
        const QRectF glyph(QPointF(0, 0), QSizeF(30, 30));
        IconFactory::paint(painter, glyph.translated(rect().center() - glyph.center()), IconFactory::Symbol::tableCells,
                           Appearance::secondaryLabel(palette()), 2.2);
    }
};

}

PickDatabaseState::PickDatabaseState(QWidget *parent)
    : QWidget(parent)
{
    // Fits 220 x 280 with the mascot's own proportions.
    const QSize fennick(qMin(220, qRound(280 * FennickArt::fullAspectRatio)), 280);
    // The width works out as 280 * 0.78125 = 218.75, rounded to 219, which is just under the 220
    // limit.
    layOut(this, new FennickView(FennickView::Pose::full, fennick, this), 18,
           QStringLiteral("Pick a Database"),
           QStringLiteral("Fennick is ready when you are. Choose a database from the sidebar before using Content, "
                          "Query, or Structure."),
           420);
}

void PickDatabaseState::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        colorEmptyStateMessages(this);
    QWidget::changeEvent(event);
}

ChooseTableState::ChooseTableState(QWidget *parent)
    : QWidget(parent)
{
    layOut(this, new TableTile(this), 16, QStringLiteral("Choose a Table"),
           QStringLiteral("Browse a table or view from the sidebar to inspect data, structure, or queries."), 360);
}

void ChooseTableState::paintEvent(QPaintEvent *)
{
    // A parent paints before its children, so the tile and the labels appear on top of this tint.
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::withOpacity(Appearance::controlBackground(palette()), 0.18));
}

void ChooseTableState::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        colorEmptyStateMessages(this);
    QWidget::changeEvent(event);
}
