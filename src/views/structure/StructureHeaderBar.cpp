/*
 * Shows a title, a one-line summary of the selected item's structure and a row of buttons. State
 * flows in one direction: the view model's change signals all lead to follow(), which rewrites the
 * summary and works out which buttons are visible and enabled. Clicks go the other way, out
 * through the bar's own signals, without touching the view model.
 */
#include "views/structure/StructureHeaderBar.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "views/common/SheetFrame.h"
#include "look/Typography.h"
#include "views/structure/StructureText.h"
#include "views/structure/TableStructureState.h"

#include "viewmodel/AppViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The parent's palette gives the icon its colour, so parent must not be null.
QPushButton *structureHeaderButton(const QString &title, IconFactory::Symbol symbol, QWidget *parent)
{
    QPushButton *button = SheetFrame::textButton(title, parent);
    button->setIcon(IconFactory::icon(symbol, Appearance::primaryLabel(parent->palette()), 14));
    // A square icon, 4 pixels smaller than the label height.
    button->setIconSize(QSize(TableStructureState::headerButtonLabelHeight - 4, TableStructureState::headerButtonLabelHeight - 4));
    button->setFont(Typography::systemFont(13, QFont::Medium));
    button->setFixedHeight(TableStructureState::headerButtonHeight);
    // The button can be reached with Tab, but a click does not take the keyboard focus from the
    // widget that has it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}

// The buttons are made in the initialiser list with this as parent. That works because the QWidget
// base is already constructed, so its palette can be read.
StructureHeaderBar::StructureHeaderBar(AppViewModel &vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(&vm)
    , m_summary(new QLabel(this))
    , m_databaseObjects(structureHeaderButton(QStringLiteral("DB Objects"), IconFactory::Symbol::shippingbox, this))
    , m_createStatement(structureHeaderButton(QStringLiteral("Create SQL"), IconFactory::Symbol::docTextMagnifyingglass, this))
    , m_tableOptions(structureHeaderButton(QStringLiteral("Table Options"), IconFactory::Symbol::sliderHorizontal3, this))
    , m_foreignKeys(structureHeaderButton(QStringLiteral("Foreign Keys"), IconFactory::Symbol::link, this))
    , m_indexes(structureHeaderButton(QStringLiteral("Indexes"), IconFactory::Symbol::point3ConnectedTrianglepathDotted, this))
{
    // The height is fixed and the layout has no vertical margins; the items are centred in the row
    // instead.
    setFixedHeight(TableStructureState::headerRowHeight);
    auto *title = new QLabel(QStringLiteral("Schema"), this);
    title->setFont(Typography::font(Typography::Style::headline));
    m_summary->setObjectName(QStringLiteral("structureSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(Typography::font(Typography::Style::subheadline));
    QPalette secondary = m_summary->palette();
    secondary.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    m_summary->setPalette(secondary);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(10);
    layout->addWidget(title, 0, Qt::AlignVCenter);
    layout->addWidget(m_summary, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // The list order is the order on screen, left to right, pushed to the right edge by the
    // stretch before it.
    for (QPushButton *button : {m_databaseObjects, m_createStatement, m_tableOptions, m_foreignKeys, m_indexes})
        layout->addWidget(button, 0, Qt::AlignVCenter);

    // Signals connected straight to signals: each click is passed on, and the checked argument of
    // clicked() is dropped because the targets take none.
    QObject::connect(m_databaseObjects, &QPushButton::clicked, this, &StructureHeaderBar::databaseObjectsRequested);
    QObject::connect(m_createStatement, &QPushButton::clicked, this, &StructureHeaderBar::createStatementRequested);
    QObject::connect(m_tableOptions, &QPushButton::clicked, this, &StructureHeaderBar::tableOptionsRequested);
    QObject::connect(m_foreignKeys, &QPushButton::clicked, this, &StructureHeaderBar::foreignKeysRequested);
    QObject::connect(m_indexes, &QPushButton::clicked, this, &StructureHeaderBar::indexesRequested);

    // The braced list needs all its entries to have the same pointer type. A signal with other
    // parameters cannot join it and needs a connect call of its own.
    for (auto signal : {&AppViewModel::tableStructureChanged, &AppViewModel::tableIndexesChanged,
                        &AppViewModel::tableForeignKeysChanged, &AppViewModel::tableDetailsChanged,
                        &AppViewModel::selectedItemChanged, &AppViewModel::selectedDatabaseChanged})
        QObject::connect(&vm, signal, this, &StructureHeaderBar::follow);
    // Has to come after the widgets are built, since follow() writes to the summary and the
    // buttons.
    follow();
}

QString StructureHeaderBar::summaryText() const
{
    return m_summary->text();
}

void StructureHeaderBar::follow()
{
    // Without a view model the bar keeps what it showed last.
    if (!m_vm)
        return;
    const AppViewModel &vm = *m_vm;
    // The index and key counts are passed for whatever is selected; StructureText::summary()
    // leaves them out when it is not a table.
    m_summary->setText(StructureText::summary(vm.tableStructure().size(), vm.selectedItem(), vm.tableIndexes().size(),
                                              vm.tableForeignKeys().size(), vm.tableDetails()));
    // False also when nothing is selected, which hides all five buttons. The database objects
    // button needs a selected database on top of that.
    const bool isTable = vm.selectedItem() && vm.selectedItem()->kind == SidebarItem::Kind::table;
    m_databaseObjects->setVisible(isTable && vm.selectedDatabase().has_value());
    for (QPushButton *button : {m_createStatement, m_tableOptions, m_foreignKeys, m_indexes})
        button->setVisible(isTable);
    // These two stay visible but disabled until the details are there, so the row does not shift
    // when they arrive. The foreign key and index buttons do not wait for the details.
    m_createStatement->setEnabled(vm.tableDetails().has_value());
    m_tableOptions->setEnabled(vm.tableDetails().has_value());
}

void StructureHeaderBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::tint(palette(), 0.05));
}
