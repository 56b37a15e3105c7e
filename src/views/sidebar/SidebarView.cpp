#include "views/sidebar/SidebarView.h"

#include "model/Preferences.h"
#include "viewmodel/AppViewModel.h"
#include "views/common/Appearance.h"
#include "views/common/Popover.h"
#include "views/connections/SeparatorLine.h"
#include "views/sidebar/ConnectionHeader.h"
#include "views/sidebar/CreateTableButton.h"
#include "views/sidebar/DatabasePickerButton.h"
#include "views/sidebar/DatabasePickerList.h"
#include "views/sidebar/FilterField.h"
#include "views/sidebar/SidebarEmptyState.h"
#include "views/sidebar/SidebarItemDelegate.h"
#include "views/sidebar/SidebarItemListModel.h"
#include "views/sidebar/SidebarViewState.h"

#include <QHBoxLayout>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

SidebarView::SidebarView(AppViewModel &vm, QWidget *parent)
    : SidebarView(vm, Preferences::shared(), parent)
{
}

SidebarView::SidebarView(AppViewModel &vm, Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_state(new SidebarViewState(vm, preferences, this))
    , m_header(new ConnectionHeader(this))
{
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(int(SidebarViewState::minimumWidth));
    setMaximumWidth(int(SidebarViewState::maximumWidth));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(buildPickerRow());
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(buildToolRow());
    buildItemArea();
    layout->addWidget(m_itemArea, 1);
    applyBackground();

    QObject::connect(m_state, &SidebarViewState::headerChanged, this, &SidebarView::syncHeader);
    QObject::connect(m_state, &SidebarViewState::visibleDatabasesChanged, this, &SidebarView::syncPicker);
    QObject::connect(m_state, &SidebarViewState::itemListChanged, this, &SidebarView::syncItemList);
    QObject::connect(m_state, &SidebarViewState::showDatabasePickerChanged, this, &SidebarView::syncPopover);
    QObject::connect(m_state, &SidebarViewState::searchTextChanged, this,
                     [this] { m_filterField->setText(m_state->searchText()); });
    syncHeader();
    syncPicker();
    syncItemList();
}

SidebarView::~SidebarView() = default;

QWidget *SidebarView::buildPickerRow()
{
    auto *row = new QWidget(this);
    row->setFixedHeight(44);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    m_pickerButton = new DatabasePickerButton(row);
    layout->addWidget(m_pickerButton);
    QObject::connect(m_pickerButton, &QAbstractButton::clicked, this, [this] { m_state->setShowDatabasePicker(true); });
    return row;
}

QWidget *SidebarView::buildToolRow()
{
    m_toolArea = new QWidget(this);
    m_toolArea->setObjectName(QStringLiteral("toolRow"));
    auto *area = new QVBoxLayout(m_toolArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    auto *row = new QWidget(m_toolArea);
    row->setFixedHeight(44);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(8);
    m_filterField = new FilterField(row);
    m_createTableButton = new CreateTableButton(row);
    layout->addWidget(m_filterField, 1);
    layout->addWidget(m_createTableButton);
    area->addWidget(row);
    area->addWidget(new SeparatorLine(Qt::Horizontal, m_toolArea));
    QObject::connect(m_filterField, &FilterField::textEdited, m_state, &SidebarViewState::setSearchText);
    QObject::connect(m_createTableButton, &QAbstractButton::clicked, this,
                     [this] { m_state->setShowCreateTableSheet(true); });
    return m_toolArea;
}

void SidebarView::buildItemArea()
{
    m_itemArea = new QStackedWidget(this);
    m_itemArea->setObjectName(QStringLiteral("itemArea"));
    m_noDatabaseState = new SidebarEmptyState(
        IconFactory::Symbol::cylinderSplit1x2, QStringLiteral("Pick a Database"),
        QStringLiteral("You’re connected. Choose a database above and the tables and views will show up here."),
        m_itemArea);
    m_loadingState = new SidebarEmptyState(QStringLiteral("Loading tables…"), m_itemArea);
    m_emptyListState = new SidebarEmptyState(
        IconFactory::Symbol::shippingbox, QStringLiteral("Nothing Here Yet"),
        QStringLiteral("This database does not have any tables or views to browse yet."), m_itemArea);

    m_itemList = new QListView(m_itemArea);
    m_itemList->setObjectName(QStringLiteral("itemList"));
    m_itemList->setFrameShape(QFrame::NoFrame);
    m_itemList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_itemList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_itemList->setSelectionMode(QAbstractItemView::NoSelection);
    m_itemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemList->setMouseTracking(true);
    m_itemModel = new SidebarItemListModel(m_itemList);
    m_itemList->setModel(m_itemModel);
    m_itemList->setItemDelegate(new SidebarItemDelegate(m_itemList));

    for (QWidget *page : {static_cast<QWidget *>(m_noDatabaseState), static_cast<QWidget *>(m_loadingState),
                          static_cast<QWidget *>(m_emptyListState), static_cast<QWidget *>(m_itemList)})
        m_itemArea->addWidget(page);
}

DatabasePickerList *SidebarView::pickerList() const
{
    return m_pickerList;
}

Popover *SidebarView::pickerPopover() const
{
    return m_popover;
}

bool SidebarView::showsToolRow() const
{
    return !m_toolArea->isHidden();
}

SidebarEmptyState *SidebarView::shownEmptyState() const
{
    return qobject_cast<SidebarEmptyState *>(m_itemArea->currentWidget());
}

void SidebarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_state->persistSidebarWidth(width());
}

void SidebarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_hasBeenShown)
        return;
    m_hasBeenShown = true;
    m_state->syncFavorites();
    m_state->persistSidebarWidth(width());
}

void SidebarView::syncHeader()
{
    const AppViewModel &vm = m_state->vm();
    m_header->show(m_state->connectionTitle(), m_state->showsSafeguardBadge(), vm.isConnected(), vm.connectedHost());
}

void SidebarView::syncPicker()
{
    m_pickerButton->setDatabase(m_state->vm().selectedDatabase());
    m_pickerButton->setEnabled(!m_state->visibleDatabases().isEmpty());
}

void SidebarView::syncItemList()
{
    const AppViewModel &vm = m_state->vm();
    m_toolArea->setVisible(vm.selectedDatabase().has_value());
    if (!vm.selectedDatabase()) {
        m_itemArea->setCurrentWidget(m_noDatabaseState);
        m_itemModel->setNames({}, {});
        return;
    }
    const QStringList tables = m_state->filteredTables();
    const QStringList views = m_state->filteredViews();
    m_itemModel->setNames(tables, views);
    if (!tables.isEmpty() || !views.isEmpty())
        m_itemArea->setCurrentWidget(m_itemList);
    else if (vm.isLoading())
        m_itemArea->setCurrentWidget(m_loadingState);
    else
        m_itemArea->setCurrentWidget(m_emptyListState);
}

void SidebarView::syncPopover()
{
    if (!m_state->showDatabasePicker()) {
        if (m_popover) {
            m_popover->hide();
            m_popover->deleteLater();
        }
        return;
    }
    if (m_popover)
        return;
    m_pickerList = new DatabasePickerList(*m_state);
    m_popover = new Popover(m_pickerList, this);
    // Clicking outside closes it; the state follows.
    QObject::connect(m_popover, &Popover::closed, this, [this] { m_state->setShowDatabasePicker(false); });
    m_popover->showBelow(m_pickerButton);
}

void SidebarView::applyBackground()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, Appearance::controlBackground(palette()));
    setPalette(p);
    setAutoFillBackground(true);
    QPalette listPalette = m_itemList->palette();
    listPalette.setColor(QPalette::Base, Appearance::controlBackground(palette()));
    m_itemList->setPalette(listPalette);
}
