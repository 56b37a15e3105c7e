/*
 * Shows how far a table export has come and lets the user ask for it to stop. The host pushes each
 * snapshot through setProgress(), which redraws the file name, bar, detail line and row count
 * together. The Cancel button, Escape and the window's close button all lead to requestCancel(),
 * which calls the host's callback but leaves the sheet open. Just finish() closes it, so the host
 * has to call that however the export ended.
 */
#include "views/content/TableExportProgressSheet.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/BusySpinner.h"
#include "views/common/ElidedLabel.h"
#include "views/common/SheetGrowth.h"
#include "views/common/TransferProgressBar.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int sheetWidth = 420;

// Sets plain text so that markup characters in a file name or message show literally. Returns the
// same label, so it can be used in the constructor's initializer list.
QLabel *secondaryColored(QLabel *label, const QFont &font)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, Appearance::secondaryLabel(colors));
    label->setPalette(colors);
    return label;
}

QLabel *progressSecondaryLabel(const QFont &font, QWidget *parent)
{
    return secondaryColored(new QLabel(parent), font);
}

}

TableExportProgressSheet::TableExportProgressSheet(Cancel cancel, QWidget *parent)
    : QDialog(parent)
    , m_onCancel(std::move(cancel))
    , m_fileName(secondaryColored(new ElidedLabel(QString(), this), Typography::font(Typography::Style::subheadline)))
    , m_bar(new QProgressBar(this))
    , m_detail(progressSecondaryLabel(Typography::font(Typography::Style::body), this))
    , m_count(progressSecondaryLabel(Typography::monospacedFont(12), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("tableExportProgressSheet"));
    setWindowTitle(QStringLiteral("Exporting Rows"));
    setWindowModality(Qt::WindowModal);

    auto *title = new QLabel(QStringLiteral("Exporting Rows"), this);
    title->setFont(Typography::font(Typography::Style::headline));
    m_fileName->setObjectName(QStringLiteral("exportFileName"));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(title);
    titles->addWidget(m_fileName);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new BusySpinner(16, this), 0, Qt::AlignVCenter);
    head->addLayout(titles, 1);

    m_bar->setTextVisible(false);
    m_detail->setObjectName(QStringLiteral("exportDetail"));
    m_detail->setWordWrap(true);
    // Room for two wrapped lines and 2 pixels more: a line spacing of 16 gives 34. The font was
    // already set in the initializer list, so these metrics belong to the font shown.
    m_detail->setMaximumHeight(m_detail->fontMetrics().lineSpacing() * 2 + 2);
    m_count->setObjectName(QStringLiteral("exportCount"));
    auto *foot = new QHBoxLayout;
    foot->setSpacing(12);
    foot->addWidget(m_detail, 1, Qt::AlignTop);
    foot->addWidget(m_count, 0, Qt::AlignTop);

    m_cancel->setObjectName(QStringLiteral("cancelExportButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Return could then press
    // Cancel.
    m_cancel->setAutoDefault(false);
    QObject::connect(m_cancel, &QPushButton::clicked, this, &TableExportProgressSheet::requestCancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addLayout(head);
    layout->addWidget(m_bar);
    layout->addLayout(foot);
    layout->addLayout(buttons);

    // As tall as its texts at its width: a wrapped detail line takes its
    // height from nothing else.
    auto *growth = new SheetGrowth(this, QSize(sheetWidth, 0),
                                   [this] { return SheetGrowth::layoutWants(this, sheetWidth); });
    growth->follow(this);
    growth->apply();
}

// The button's enabled state doubles as the record that a cancel was asked for. It is disabled
// before the callback runs, so a second click, Escape or close, even from within the callback,
// does nothing more. With an empty callback just the button changes.
void TableExportProgressSheet::requestCancel()
{
    // One request: the export stops after the rows it is reading.
    if (!m_cancel->isEnabled())
        return;
    m_cancel->setEnabled(false);
    m_cancel->setText(QStringLiteral("Canceling…"));
    if (m_onCancel)
        m_onCancel();
}

void TableExportProgressSheet::setProgress(const TableExportProgress &progress)
{
    m_fileName->setText(progress.outputFileName);
    const std::optional<qint64> &total = progress.totalRows;
    if (!total || *total < 1) {
        // An equal minimum and maximum make QProgressBar show a busy state. This covers an unknown
        // total and a total of 0, which would otherwise be a divisor below.
        m_bar->setRange(0, 0);
    } else {
        double fraction = 0;
        switch (progress.phase) {
        case TableExportProgress::Phase::preparing:
            fraction = 0;
            break;
        case TableExportProgress::Phase::loadingRows:
            // Converted to double before dividing, since whole numbers would give 0 until the end:
            // 250 of 1000 rows is 0.25. The bar stays full in the writing phase, when the rows are
            // already loaded.
            fraction = double(progress.loadedRows) / double(*total);
            break;
        case TableExportProgress::Phase::writingFile:
            fraction = 1;
            break;
        }
        TransferProgressBar::showFraction(m_bar, fraction);
    }
    m_detail->setText(progress.displayText());
    const QLocale locale;
    // Digits are grouped by the user's locale, for example "250 / 1,000". A known total of 0 still
    // shows as "0 / 0", although the bar is then busy.
    m_count->setText(total ? locale.toString(progress.loadedRows) + QStringLiteral(" / ") + locale.toString(*total)
                           : locale.toString(progress.loadedRows));
}

void TableExportProgressSheet::finish()
{
    // Set before done(), so that a close event during or after it is let through by closeEvent().
    // The base class's done() is called because reject() here does not close.
    m_finishing = true;
    QDialog::done(QDialog::Accepted);
}

void TableExportProgressSheet::reject()
{
    // Escape and the window's close button cancel; the sheet stays until
    // the export has ended.
    requestCancel();
}

void TableExportProgressSheet::closeEvent(QCloseEvent *event)
{
    if (m_finishing)
        return;
    // Close events arrive accepted, so without ignore() the window would vanish while the export
    // still runs.
    event->ignore();
    requestCancel();
}
