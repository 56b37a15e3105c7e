/*
 * Shows a running dump and stays open until its owner ends it. The constructor lays out labels,
 * bar and cancel button once; setDump rewrites them from each report, and the text getters read
 * back what the labels hold. Cancelling only calls the given callback. Plain Escape, reject and
 * window closes have no effect on the sheet until finish sets m_finishing and ends the dialog.
 */
#include "views/sidebar/SidebarDumpProgressSheet.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/common/BusySpinner.h"
#include "views/common/SheetGrowth.h"
#include "views/common/TransferProgressBar.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The plain text format keeps names and tool output that contain tags from being read as markup.
// QLabel draws its text in the WindowText colour, so that is the role to set.
QLabel *progressPlainLabel(QWidget *parent, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A caption row's symbol.
QLabel *progressSymbolLabel(QWidget *parent, IconFactory::Symbol symbol, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setPixmap(IconFactory::pixmap(symbol, color, 12, parent->devicePixelRatioF()));
    return label;
}

}

SidebarDumpProgressSheet::SidebarDumpProgressSheet(std::function<void()> onCancel, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dumpProgressSheet"));
    setWindowTitle(QStringLiteral("Dumping Table"));
    setWindowModality(Qt::WindowModal);
    // As tall as its texts at its width: a wrapped detail line takes its
    // height from nothing else.
    auto *growth = new SheetGrowth(this, QSize(sheetWidth, 0),
                                   [this] { return SheetGrowth::layoutWants(this, sheetWidth); });
    const QColor secondary = Appearance::secondaryLabel(palette());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new BusySpinner(16, this), 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_title = progressPlainLabel(this, Typography::font(Typography::Style::headline, QFont::DemiBold),
                                 Appearance::primaryLabel(palette()));
    m_title->setText(QStringLiteral("Dumping Table"));
    m_outputName = progressPlainLabel(this, Typography::font(Typography::Style::subheadline), secondary);
    // One line; a long name is cut rather than widening the sheet.
    m_outputName->setMinimumWidth(1);
    // Ignored keeps the text's width out of the layout's demands, so the label takes just the
    // width the row gives it.
    m_outputName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(m_title);
    titles->addWidget(m_outputName);
    header->addLayout(titles, 1);
    layout->addLayout(header);

    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    layout->addWidget(m_bar);

    auto *details = new QVBoxLayout;
    details->setSpacing(8);
    auto *detailRow = new QHBoxLayout;
    detailRow->setSpacing(12);
    m_detail = progressPlainLabel(this, Typography::font(Typography::Style::body), secondary);
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Digits of equal width keep the counter from shifting while the numbers run; the size is that
    // of the body text beside it.
    m_counter = progressPlainLabel(this, Typography::monospacedFont(Typography::font(Typography::Style::body).pixelSize()),
                                   secondary);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignTop);
    detailRow->addWidget(m_detail, 1, Qt::AlignTop);
    detailRow->addWidget(m_counter, 0, Qt::AlignTop);
    details->addLayout(detailRow);

    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(4);
    const QFont caption = Typography::font(Typography::Style::caption);
    m_currentObject = progressPlainLabel(this, caption, secondary);
    // Treated like the output name: a long object name is cut and cannot push the byte count out
    // of the row.
    m_currentObject->setMinimumWidth(1);
    m_currentObject->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_bytes = progressPlainLabel(this, Typography::monospacedFont(caption.pixelSize()), secondary);
    captionRow->addWidget(progressSymbolLabel(this, IconFactory::Symbol::tableCells, secondary));
    captionRow->addWidget(m_currentObject, 1);
    captionRow->addSpacing(8);
    captionRow->addWidget(progressSymbolLabel(this, IconFactory::Symbol::document, secondary));
    captionRow->addWidget(m_bytes);
    details->addLayout(captionRow);
    layout->addLayout(details);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel Dump"), this);
    // Push buttons in a QDialog are auto-default, so without this a press of Enter could cancel
    // the dump.
    m_cancel->setAutoDefault(false);
    // This does not clash with keyPressEvent, which swallows Escape only when no modifier is held.
    m_cancel->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Escape));
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // An empty callback is allowed and makes the button do nothing. The sheet stays open after the
    // call, until the owner calls finish.
    QObject::connect(m_cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel)
            onCancel();
    });
    // Comes last, when all widgets are in the layout that the size callback above asks about.
    growth->follow(this);
    growth->apply();
}

// Replaces all the shown values with those of one report; nothing is accumulated between calls, so
// a report may be skipped.
void SidebarDumpProgressSheet::setDump(const SidebarDumpProgress &dump)
{
    const DatabaseDumpProgress &progress = dump.progress;
    m_outputName->setText(dump.outputName);
    // A range of 0 to 0 puts QProgressBar in its busy state, which isIndeterminate reads back. The
    // test also keeps a zero total out of the division below.
    if (progress.totalObjects < 1) {
        m_bar->setRange(0, 0);
    } else {
        // Both counts are converted first, since integer division would give 0 until the end: 3 of
        // 8 objects is 0.375.
        TransferProgressBar::showFraction(m_bar, double(progress.completedObjects) / double(progress.totalObjects));
    }
    // At most two lines of the tool's text.
    const QFontMetrics metrics(m_detail->font());
    // Computed from the label's font on every report, so the cap follows a font change. With a
    // line spacing of 17 the label stops at 34 pixels and further lines are not shown.
    m_detail->setMaximumHeight(metrics.lineSpacing() * 2);
    m_detail->setText(progress.detail);
    m_counter->setText(counter(progress.completedObjects, progress.totalObjects));
    // A report without a current object shows the fallback text.
    m_currentObject->setText(progress.currentObject.value_or(QStringLiteral("Preparing objects")));
    m_bytes->setText(QLocale().formattedDataSize(progress.bytesWritten));
    // Place the new texts now, not at the next turn of the event loop.
    layout()->activate();
}

QString SidebarDumpProgressSheet::titleText() const
{
    return m_title->text();
}

QString SidebarDumpProgressSheet::outputNameText() const
{
    return m_outputName->text();
}

QString SidebarDumpProgressSheet::detailText() const
{
    return m_detail->text();
}

QString SidebarDumpProgressSheet::counterText() const
{
    return m_counter->text();
}

QString SidebarDumpProgressSheet::currentObjectText() const
{
    return m_currentObject->text();
}

QString SidebarDumpProgressSheet::bytesText() const
{
    return m_bytes->text();
}

// The bar itself holds this state: setDump gives it a maximum of 0 when the total is below 1.
bool SidebarDumpProgressSheet::isIndeterminate() const
{
    return m_bar->maximum() == 0;
}

// Testing for the busy state first avoids a division by its maximum of 0. A value of 250 with a
// maximum of 1000 gives 0.25.
double SidebarDumpProgressSheet::fraction() const
{
    return isIndeterminate() ? 0.0 : double(m_bar->value()) / m_bar->maximum();
}

// The flag is set before done, so that a close event raised while the dialog ends passes
// closeEvent. Going through done also avoids reject, which does nothing here.
void SidebarDumpProgressSheet::finish()
{
    m_finishing = true;
    done(QDialog::Accepted);
}

// Only the total is raised to 1: counter(0, 0) gives "0 / 1" and counter(3, 8) gives "3 / 8".
QString SidebarDumpProgressSheet::counter(qint64 completed, qint64 total)
{
    return QStringLiteral("%1 / %2").arg(completed).arg(std::max<qint64>(total, 1));
}

void SidebarDumpProgressSheet::closeEvent(QCloseEvent *event)
{
    // Window-manager closes wait for the dump's end like everything else.
    if (!m_finishing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Other keys, and Escape with a modifier, go on to QDialog.
void SidebarDumpProgressSheet::keyPressEvent(QKeyEvent *event)
{
    // Escape alone must not close the sheet; QDialog would reject on it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog sends its own ways of dismissal through this virtual method, so the empty body keeps the
// sheet open and the dump in view.
void SidebarDumpProgressSheet::reject()
{
}
