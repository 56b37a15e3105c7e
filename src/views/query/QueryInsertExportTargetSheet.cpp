/*
 * Builds the sheet as a header with the two buttons over a body with the picker, then connects
 * them. The choice lives in the picker's item data rather than its visible text, and
 * selectedTable() reads it back as a string that is empty for no choice. Export's enabled state
 * follows that string. Export hands the table to the callback and then accepts the dialog; Cancel
 * only rejects it, so the callback does not run.
 */
#include "views/query/QueryInsertExportTargetSheet.h"

#include "look/Typography.h"
#include "views/common/SeparatorLine.h"
#include "views/common/SheetLabels.h"
#include "views/common/LibrarySheetKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QueryInsertExportTargetSheet::QueryInsertExportTargetSheet(const QString &database, const QStringList &tables,
                                                           std::function<void(const QString &)> onExport,
                                                           QWidget *parent)
    : QDialog(parent)
    , m_onExport(std::move(onExport))
    , m_picker(new QComboBox(this))
    , m_cancel(LibrarySheetKit::button(QStringLiteral("Cancel"), this))
    , m_export(LibrarySheetKit::button(QStringLiteral("Export"), this))
{
    setObjectName(QStringLiteral("insertExportTargetSheet"));
    setWindowTitle(QStringLiteral("Export INSERT Statements"));
    setFixedSize(sheetWidth, sheetHeight);

    auto *header = new QWidget(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 14, 16, 14);
    QLabel *subtitle = LibrarySheetKit::secondaryText(
        QStringLiteral("Choose which table in ") + database + QStringLiteral(" these rows should target."), header);
    subtitle->setObjectName(QStringLiteral("targetSubtitle"));
    subtitle->setFont(Typography::font(Typography::Style::caption));
    // The database name makes this line's length vary while the sheet's width is fixed, so the
    // text has to wrap.
    subtitle->setWordWrap(true);
    QVBoxLayout *titles = LibrarySheetKit::titleBlock(
        LibrarySheetKit::headline(QStringLiteral("Export INSERT Statements"), header), subtitle);
    titles->setSpacing(2);
    headerLayout->addLayout(titles, 1);
    headerLayout->addWidget(m_cancel, 0, Qt::AlignVCenter);
    LibrarySheetKit::makeProminent(m_export);
    headerLayout->addWidget(m_export, 0, Qt::AlignVCenter);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 16);
    bodyLayout->setSpacing(12);
    QLabel *pickerLabel = LibrarySheetKit::secondaryText(QStringLiteral("Target Table"), body);
    pickerLabel->setFont(Typography::font(Typography::Style::subheadline, QFont::DemiBold));
    bodyLayout->addWidget(pickerLabel);
    m_picker->setObjectName(QStringLiteral("targetTablePicker"));
    m_picker->setAccessibleName(QStringLiteral("Target Table"));
    // The prompt carries an empty string as its data, which selectedTable() reports as no choice.
    // With tables a and b the prompt has index 0, a has 1 and b has 2, hence index 1 below for the
    // first table.
    m_picker->addItem(QStringLiteral("Choose a table"), QString());
    for (const QString &table : tables)
        m_picker->addItem(table, table);
    // Opened with nothing chosen: the first table is.
    m_picker->setCurrentIndex(tables.isEmpty() ? 0 : 1);
    bodyLayout->addWidget(m_picker);
    QLabel *note = SheetLabels::note(
        QStringLiteral("The exported INSERT statements will use this table name, even if the query joined or aliased "
                       "multiple sources."),
        body);
    note->setWordWrap(true);
    bodyLayout->addWidget(note);
    // Takes up the spare height, which keeps the picker and its note at the top of the body.
    bodyLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(body, 1);

    const auto followChoice = [this] { m_export->setEnabled(!selectedTable().isEmpty()); };
    // Run once by hand: the picker's index was set before the connection below exists, so no
    // signal would set the button's first state. With no tables the prompt is current and Export
    // starts disabled.
    followChoice();
    QObject::connect(m_picker, &QComboBox::currentIndexChanged, this, followChoice);
    QObject::connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(m_export, &QPushButton::clicked, this, [this] {
        // Read at the time of the click and kept as a copy, so the callback gets a value of its
        // own.
        const QString table = selectedTable();
        if (table.isEmpty())
            return;
        // An empty std::function throws when called, hence the test. The callback runs before
        // accept(), while the sheet is still open.
        if (m_onExport)
            m_onExport(table);
        accept();
    });
}

QString QueryInsertExportTargetSheet::selectedTable() const
{
    // A picker without a current item gives an invalid variant, whose string is empty too, so that
    // also reads as no choice.
    return m_picker->currentData().toString();
}

void QueryInsertExportTargetSheet::keyPressEvent(QKeyEvent *event)
{
    // The dismiss keys are tried first; a key not taken there gets QDialog's usual handling.
    if (!LibrarySheetKit::takeDismissKey(*this, event))
        QDialog::keyPressEvent(event);
}
