/*
 * Lays out one result row as a dialog: a fixed header, a separator and a scroll area with a label
 * and a value card per column. The constructor does nearly all the work and reads the row once, so
 * a sheet shows the data it was built with. Labels and value boxes are also kept in two lists
 * filled in step, so the same index in both means the same column. Closing goes through QDialog's
 * reject or the shared dismiss-key handling.
 */
#include "views/query/QueryRowInspectorSheet.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"
#include "views/common/SheetGrowth.h"
#include "views/common/RoundedPanel.h"
#include "views/query/InspectorValueBox.h"
#include "views/common/LibrarySheetKit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QueryRowInspectorSheet::QueryRowInspectorSheet(const QueryInspectorRow &row, QWidget *parent)
    : QDialog(parent)
    , m_done(LibrarySheetKit::button(QStringLiteral("Done"), this))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("queryRowInspector"));
    setWindowTitle(QStringLiteral("Query Result Row"));

    auto *header = new QWidget(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 16, 16, 16);
    QLabel *subtitle = LibrarySheetKit::secondaryText(QStringLiteral("Read-only row inspector"), header);
    subtitle->setFont(Typography::font(Typography::Style::caption));
    QVBoxLayout *titles =
        LibrarySheetKit::titleBlock(LibrarySheetKit::headline(QStringLiteral("Query Result Row"), header), subtitle);
    titles->setSpacing(2);
    headerLayout->addLayout(titles, 1);
    m_done->setObjectName(QStringLiteral("inspectorDoneButton"));
    headerLayout->addWidget(m_done, 0, Qt::AlignVCenter);
    // There is nothing to accept, so Done ends the dialog as a rejection; whoever listens to
    // finished() still hears of it.
    QObject::connect(m_done, &QPushButton::clicked, this, &QDialog::reject);

    // Made without a parent, because setWidget() below hands it to the scroll area.
    auto *entries = new QWidget;
    auto *entriesLayout = new QVBoxLayout(entries);
    entriesLayout->setContentsMargins(16, 16, 16, 16);
    entriesLayout->setSpacing(12);
    // The columns drive the loop. With 3 columns and 2 values the third card gets an empty string,
    // and values beyond the last column are not shown.
    for (qsizetype i = 0; i < row.columns.size(); ++i) {
        auto *entry = new QVBoxLayout;
        entry->setSpacing(6);
        auto *name = LibrarySheetKit::secondaryText(columnLabel(row.columns[i], i), entries);
        name->setFont(Typography::font(Typography::Style::subheadline, QFont::DemiBold));
        m_names.append(name);
        entry->addWidget(name);
        auto *card = new RoundedPanel(10, Appearance::controlBackground, entries);
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(12, 12, 12, 12);
        auto *value = new InspectorValueBox(i < row.values.size() ? row.values[i] : QString(), card);
        m_values.append(value);
        cardLayout->addWidget(value);
        entry->addWidget(card);
        entriesLayout->addLayout(entry);
    }
    // Takes up the spare height, so a row with few columns stays at the top instead of spreading
    // out.
    entriesLayout->addStretch(1);
    m_scroll->setObjectName(QStringLiteral("inspectorEntries"));
    m_scroll->setWidget(entries);
    // The content follows the viewport's width, which is what lets the horizontal scroll bar be
    // off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(m_scroll, 1);
    // Every value in sight as far as the window has room.
    auto *growth = new SheetGrowth(this, QSize(sheetWidth, sheetHeight),
                                   [this] { return SheetGrowth::scrollContentWants(this, m_scroll); });
    growth->follow(entries);
    growth->apply();
}

QString QueryRowInspectorSheet::columnLabel(const QString &name, qsizetype position)
{
    // Positions count from 0 and labels from 1: an empty name at position 2 becomes "Column 3".
    // Only a truly empty name is replaced; one made of spaces is kept.
    return name.isEmpty() ? QStringLiteral("Column ") + QString::number(position + 1) : name;
}

void QueryRowInspectorSheet::keyPressEvent(QKeyEvent *event)
{
    // The shared dismiss keys are tried first; a key they do not take still gets QDialog's own
    // handling.
    if (!LibrarySheetKit::takeDismissKey(*this, event))
        QDialog::keyPressEvent(event);
}
