/*
 * Builds the bar under the result grid: chips on the left, page controls in the middle, refresh
 * and export on the right. State flows in through setContent, which sets texts, visibility and
 * enabled states from one Content value. Clicks flow out as signals and change nothing here, so
 * the bar shows a new page or mode only after the next setContent. Export is the exception: its
 * button opens exportMenu_ directly. paintEvent draws the background beneath the child widgets.
 */
#include "views/query/QueryResultsFooter.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

// Fixed colours, not taken from the palette: the amber chips look the same under a light and a
// dark one.
const QColor amberText = QColor::fromRgbF(0.53f, 0.32f, 0.08f);
const QColor amberFill = QColor::fromRgbF(0.96f, 0.90f, 0.76f);

// Returns bare declarations without a selector. A label takes them as they are, while the buttons
// wrap them in a QPushButton rule so that a :disabled rule can follow. HexArgb keeps the alpha,
// which the translucent accent fill needs.
QString chipStyle(const QColor &text, const QColor &fill)
{
    return QStringLiteral("color: %1; background: %2; border: none; border-radius: 10px; padding: 6px 10px;")
        .arg(text.name(QColor::HexArgb), fill.name(QColor::HexArgb));
}

QLabel *chipLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text, so that characters such as < in a chip are shown and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Typography::font(Typography::Style::caption, QFont::Medium));
    return label;
}

QPushButton *chipButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFont(Typography::font(Typography::Style::caption, QFont::Medium));
    button->setFlat(true);
    // Keeps Enter from pressing the chip when the footer sits in a dialog.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    // Holds the chip at its size hint, so the free width goes to the stretch beside it.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QToolButton *iconButton(IconFactory::Symbol symbol, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(28, 28);
    button->setIconSize(QSize(14, 14));
    // The icon is tinted once, from the parent's palette at construction.
    button->setIcon(IconFactory::icon(symbol, Appearance::primaryLabel(parent->palette()), 14));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}

// The widgets are created with this as parent, so Qt deletes them with the footer. Their object
// names are also what lookups by name depend on.
QueryResultsFooter::QueryResultsFooter(QWidget *parent)
    : QWidget(parent)
    , time_(chipLabel(QStringLiteral("timeChip"), this))
    , autoLimit_(chipLabel(QStringLiteral("autoLimitChip"), this))
    , runFull_(chipButton(QStringLiteral("runFullButton"), this))
    , columnMode_(chipButton(QStringLiteral("columnModeButton"), this))
    , previous_(iconButton(IconFactory::Symbol::chevronLeft, QStringLiteral("previousPage"), this))
    , range_(new QLabel(this))
    , next_(iconButton(IconFactory::Symbol::chevronRight, QStringLiteral("nextPage"), this))
    , refresh_(iconButton(IconFactory::Symbol::arrowClockwise, QStringLiteral("refreshResults"), this))
    , export_(iconButton(IconFactory::Symbol::squareAndArrowUp, QStringLiteral("exportResults"), this))
    , exportMenu_(new QMenu(this))
{
    setObjectName(QStringLiteral("queryResultsFooter"));
    setFixedHeight(footerHeight);
    // The style sheets below take their colours from the palette at this moment; paintEvent reads
    // the palette again on each paint.
    const QPalette &colours = palette();
    time_->setStyleSheet(chipStyle(Appearance::secondaryLabel(colours), Appearance::controlBackground(colours)));
    autoLimit_->setStyleSheet(chipStyle(amberText, amberFill));
    // The second rule overrides the text colour alone: a disabled chip keeps its fill and fades
    // its text to 45 percent.
    runFull_->setStyleSheet(QStringLiteral("QPushButton { %1 } QPushButton:disabled { color: %2; }")
                                .arg(chipStyle(amberText, amberFill),
                                     Appearance::withOpacity(amberText, 0.45).name(QColor::HexArgb)));
    const QColor accent = Appearance::accent(colours);
    columnMode_->setStyleSheet(QStringLiteral("QPushButton { %1 }").arg(chipStyle(accent, Appearance::withOpacity(accent, 0.1))));
    range_->setObjectName(QStringLiteral("rowRange"));
    range_->setTextFormat(Qt::PlainText);
    range_->setFont(Typography::systemFont(13, QFont::Medium));
    QPalette secondary = range_->palette();
    secondary.setColor(QPalette::WindowText, Appearance::secondaryLabel(colours));
    range_->setPalette(secondary);
    previous_->setToolTip(QStringLiteral("Previous page"));
    next_->setToolTip(QStringLiteral("Next page"));
    refresh_->setToolTip(QStringLiteral("Refresh query results"));
    export_->setToolTip(QStringLiteral("Export query results"));
    export_->setMenu(exportMenu_);
    // A press opens the menu at once, so the button needs no clicked connection below. The style
    // sheet after this hides the arrow that a tool button with a menu would draw.
    export_->setPopupMode(QToolButton::InstantPopup);
    export_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(time_);
    chips->addWidget(autoLimit_);
    chips->addWidget(runFull_);
    chips->addWidget(columnMode_);
    // The stretch after the chips pushes them to the left edge; the one before the refresh button
    // pushes the actions to the right.
    chips->addStretch(1);

    auto *pages = new QWidget(this);
    // paintEvent finds this widget by its name to draw the field behind it. With another name here
    // the field would not be drawn.
    pages->setObjectName(QStringLiteral("pageControls"));
    auto *pageLayout = new QHBoxLayout(pages);
    pageLayout->setContentsMargins(10, 0, 10, 0);
    pageLayout->setSpacing(10);
    pageLayout->addWidget(previous_);
    pageLayout->addWidget(range_);
    pageLayout->addWidget(next_);
    // Left unfilled so that the rounded field painted by the footer shows through.
    pages->setAutoFillBackground(false);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addStretch(1);
    actions->addWidget(refresh_);
    actions->addWidget(export_);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(8);
    // The two outer groups share the free width, so the page controls stay centred.
    layout->addLayout(chips, 1);
    layout->addWidget(pages, 0);
    layout->addLayout(actions, 1);

    // The clicks are passed on as signals without arguments. Setting texts or enabled states in
    // setContent does not emit clicked, so new content cannot trigger a request.
    QObject::connect(runFull_, &QPushButton::clicked, this, &QueryResultsFooter::runFullRequested);
    QObject::connect(columnMode_, &QPushButton::clicked, this, &QueryResultsFooter::columnModeToggled);
    QObject::connect(previous_, &QToolButton::clicked, this, &QueryResultsFooter::previousPageRequested);
    QObject::connect(next_, &QToolButton::clicked, this, &QueryResultsFooter::nextPageRequested);
    QObject::connect(refresh_, &QToolButton::clicked, this, &QueryResultsFooter::refreshRequested);
}

void QueryResultsFooter::setContent(const Content &content)
{
    time_->setText(content.time);
    // The label and the button share one place in the row. Below the limit the label shows, at the
    // limit the button that offers the full run, and without an automatic limit neither.
    autoLimit_->setVisible(content.autoLimit && !content.autoLimitReached);
    runFull_->setVisible(content.autoLimit && content.autoLimitReached);
    // Hidden chips keep their old text, as the optional may be read only when it holds a value.
    if (content.autoLimit) {
        autoLimit_->setText(*content.autoLimit);
        QString label = *content.autoLimit + QStringLiteral(" · Run Full");
        // A button reads a single & as the mark of a shortcut key; doubled, it is drawn as a
        // character. The label needs no such step.
        runFull_->setText(label.replace(u'&', QStringLiteral("&&")));
    }
    // Set apart from the visibility: the chip can show, faded, while a full run is not possible.
    runFull_->setEnabled(content.canRunFull);
    columnMode_->setVisible(content.columnMode.has_value());
    if (content.columnMode)
        columnMode_->setText(*content.columnMode);
    range_->setText(content.rowRange);
    previous_->setEnabled(content.hasPreviousPage);
    next_->setEnabled(content.hasNextPage);
    refresh_->setEnabled(content.canRefresh);
}

void QueryResultsFooter::paintEvent(QPaintEvent *)
{
    // The order matters: the background covers the whole bar, then the one-pixel line goes on its
    // top edge and the field over both. Child widgets paint after their parent, so the controls
    // end up above the field.
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::windowBackground(palette()));
    painter.fillRect(QRect(0, 0, width(), 1), Appearance::separator(palette()));
    // The page controls sit on a rounded field.
    if (const QWidget *pages = findChild<QWidget *>(QStringLiteral("pageControls"))) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Appearance::controlBackground(palette()));
        // The field follows the current geometry of the controls, less one pixel at the top and
        // bottom, so it moves with the layout.
        painter.drawRoundedRect(QRectF(pages->geometry()).adjusted(0, 1, 0, -1), 10, 10);
    }
}
