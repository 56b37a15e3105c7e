#include "views/query/QueryHistoryView.h"

#include "viewmodel/AppViewModel.h"
#include "views/common/AlertDialog.h"
#include "views/common/Appearance.h"
#include "views/common/IconFactory.h"
#include "views/common/RelativeAgeText.h"
#include "views/common/SheetCard.h"
#include "views/connections/CapsuleBadge.h"
#include "views/connections/SeparatorLine.h"
#include "views/content/SheetLabels.h"
#include "views/query/LibrarySheetParts.h"
#include "views/query/QueryHistoryRow.h"
#include "views/query/QueryHistoryRules.h"

#include <QCoroTask>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int standardInset = 12;
constexpr int listPaneWidth = 340;

// Holds the sheet and the view model weakly: the sheet may be closed another
// way meanwhile, and the load still completes.
QCoro::Task<> loadThenClose(QPointer<AppViewModel> vm, QueryHistoryEntry entry, bool inNewTab,
                            QPointer<QueryHistoryView> sheet)
{
    if (!vm)
        co_return;
    co_await vm->loadHistoryEntry(std::move(entry), inNewTab);
    if (sheet)
        sheet->accept();
}

}

QueryHistoryView::QueryHistoryView(AppViewModel &vm, QWidget *parent)
    : QDialog(parent)
    , m_vm(vm)
    , m_entryCount(vm.queryHistory().size())
{
    setObjectName(QStringLiteral("queryHistoryView"));
    setWindowTitle(QStringLiteral("Query History"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(940, 560);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeListPane());
    layout->addWidget(new SeparatorLine(Qt::Vertical, this));
    layout->addWidget(makePreviewPane(), 1);

    QObject::connect(&m_vm, &AppViewModel::queryHistoryChanged, this, &QueryHistoryView::historyChanged);
    refresh();
}

QueryHistoryView::~QueryHistoryView() = default;

QWidget *QueryHistoryView::makeListPane()
{
    auto *pane = new QWidget(this);
    pane->setFixedWidth(listPaneWidth);

    auto *header = new QWidget(pane);
    m_count = SheetLabels::caption(QString(), header);
    m_count->setObjectName(QStringLiteral("historyCount"));
    m_clearAll = LibrarySheetParts::button(QStringLiteral("Clear All"), header);
    m_clearAll->setObjectName(QStringLiteral("clearHistoryButton"));
    LibrarySheetParts::makeDestructive(m_clearAll);
    m_done = LibrarySheetParts::button(QStringLiteral("Done"), header);
    m_done->setObjectName(QStringLiteral("historyDoneButton"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(standardInset, standardInset, standardInset, standardInset);
    QLabel *title = LibrarySheetParts::headline(QStringLiteral("Query History"), header);
    headerLayout->addLayout(LibrarySheetParts::titleBlock(title, m_count), 1);
    headerLayout->addWidget(m_clearAll);
    headerLayout->addWidget(m_done);

    m_filter = new QLineEdit(pane);
    m_filter->setObjectName(QStringLiteral("historyFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter query history"));
    m_filter->setClearButtonEnabled(true);

    m_listStack = new QStackedWidget(pane);
    m_list = new QListWidget(m_listStack);
    m_list->setObjectName(QStringLiteral("historyList"));
    LibrarySheetParts::makeSidebarList(m_list);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->installEventFilter(this);
    m_listPlaceholder = LibrarySheetParts::secondaryText(QString(), m_listStack);
    m_listPlaceholder->setObjectName(QStringLiteral("historyListPlaceholder"));
    m_listPlaceholder->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(m_listPlaceholder);

    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, pane));
    auto *filterRow = new QVBoxLayout;
    filterRow->setContentsMargins(12, 12, 12, 12);
    filterRow->addWidget(m_filter);
    layout->addLayout(filterRow);
    layout->addWidget(m_listStack, 1);

    QObject::connect(m_clearAll, &QPushButton::clicked, this, &QueryHistoryView::clearAll);
    QObject::connect(m_done, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(m_filter, &QLineEdit::textChanged, this, [this] {
        refreshList();
        refreshPreview();
    });
    QObject::connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_syncingSelection)
            return;
        const QList<QListWidgetItem *> selected = m_list->selectedItems();
        if (selected.isEmpty())
            setSelectedEntryID(std::nullopt);
        else
            setSelectedEntryID(selected.first()->data(Qt::UserRole).toUuid());
    });
    QObject::connect(m_list, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem *item) { setSelectedEntryID(item->data(Qt::UserRole).toUuid()); });
    QObject::connect(m_list, &QWidget::customContextMenuRequested, this, &QueryHistoryView::showRowMenu);
    return pane;
}

QWidget *QueryHistoryView::makePreviewPane()
{
    auto *pane = new QWidget(this);

    auto *header = new QWidget(pane);
    m_previewTitle = LibrarySheetParts::headline(QString(), header);
    m_previewTitle->setObjectName(QStringLiteral("historyPreviewTitle"));
    QLabel *caption =
        SheetLabels::caption(QStringLiteral("Open a recent query into the current tab or a new one."), header);
    m_openHere = LibrarySheetParts::button(QStringLiteral("Open Here"), header);
    m_openHere->setObjectName(QStringLiteral("openHereButton"));
    m_openInNewTab = LibrarySheetParts::button(QStringLiteral("Open in New Tab"), header);
    m_openInNewTab->setObjectName(QStringLiteral("openInNewTabButton"));
    LibrarySheetParts::makeProminent(m_openInNewTab);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(standardInset, standardInset, standardInset, standardInset);
    headerLayout->addLayout(LibrarySheetParts::titleBlock(m_previewTitle, caption), 1);
    headerLayout->addWidget(m_openHere);
    headerLayout->addWidget(m_openInNewTab);

    m_previewStack = new QStackedWidget(pane);
    m_previewStack->addWidget(makePreviewEmptyState(m_previewStack));
    auto *content = new QWidget(m_previewStack);
    m_previewDatabase = new CapsuleBadge(8, 5, 0.1, content);
    m_previewDatabase->setObjectName(QStringLiteral("historyPreviewDatabase"));
    m_previewDatabase->setColorRole(&Appearance::accent);
    m_previewDatabase->setLeadingIcon(IconFactory::pixmap(IconFactory::Symbol::cylinder, Appearance::accent(palette()),
                                                          12, devicePixelRatioF()),
                                      4);
    m_previewAge = SheetLabels::caption(QString(), content);
    m_previewAge->setObjectName(QStringLiteral("historyPreviewAge"));
    auto *meta = new QHBoxLayout;
    meta->setSpacing(10);
    meta->addWidget(m_previewDatabase);
    meta->addWidget(m_previewAge);
    meta->addStretch(1);

    // The statement scrolls inside its card, so a long one keeps the meta
    // line in view and is laid out only as far as it is shown.
    auto *card = new SheetCard(content);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_statement = LibrarySheetParts::codeBox(13, card);
    m_statement->setObjectName(QStringLiteral("historyStatement"));
    card->content()->setContentsMargins(10, 10, 4, 10);
    card->content()->addWidget(m_statement);

    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(20, 20, 20, 20);
    contentLayout->setSpacing(14);
    contentLayout->addLayout(meta);
    contentLayout->addWidget(card, 1);
    m_previewStack->addWidget(content);

    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, pane));
    layout->addWidget(m_previewStack, 1);

    QObject::connect(m_openHere, &QPushButton::clicked, this, [this] {
        if (const std::optional<QueryHistoryEntry> entry = selectedEntry())
            openEntry(*entry, false);
    });
    QObject::connect(m_openInNewTab, &QPushButton::clicked, this, [this] {
        if (const std::optional<QueryHistoryEntry> entry = selectedEntry())
            openEntry(*entry, true);
    });
    return pane;
}

QWidget *QueryHistoryView::makePreviewEmptyState(QWidget *parent)
{
    m_previewEmpty = new QWidget(parent);
    m_previewEmpty->setObjectName(QStringLiteral("historyPreviewEmpty"));
    auto *icon = new QLabel(m_previewEmpty);
    icon->setPixmap(IconFactory::pixmap(IconFactory::Symbol::clockArrowCirclepath, Appearance::tertiaryLabel(palette()),
                                        34, devicePixelRatioF()));
    QLabel *text = LibrarySheetParts::secondaryText(QStringLiteral("Select a history entry"), m_previewEmpty);
    auto *layout = new QVBoxLayout(m_previewEmpty);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return m_previewEmpty;
}

QString QueryHistoryView::searchText() const
{
    return m_filter->text();
}

std::optional<QueryHistoryEntry> QueryHistoryView::selectedEntry() const
{
    return QueryHistoryRules::previewEntry(m_vm.queryHistory(), searchText(), m_selectedEntryID);
}

void QueryHistoryView::openEntry(const QueryHistoryEntry &entry, bool inNewTab)
{
    loadThenClose(QPointer<AppViewModel>(&m_vm), entry, inNewTab, QPointer<QueryHistoryView>(this));
}

void QueryHistoryView::requestDelete(const QueryHistoryEntry &entry)
{
    m_pendingDeleteEntry = entry;
    if (m_deleteConfirmation)
        return;
    auto *alert = new AlertDialog(QStringLiteral("Delete history entry?"), this);
    alert->setObjectName(QStringLiteral("deleteHistoryEntryAlert"));
    alert->setMessage(QStringLiteral("This cannot be undone."));
    alert->addButton(QStringLiteral("Delete"), AlertDialog::Role::destructive, [this] { confirmDelete(); });
    // Every other way of closing the alert runs Cancel's action too.
    alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, [this] { m_pendingDeleteEntry.reset(); });
    QObject::connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
    m_deleteConfirmation = alert;
    alert->open();
}

void QueryHistoryView::confirmDelete()
{
    if (!m_pendingDeleteEntry)
        return;
    const QueryHistoryEntry entry = *m_pendingDeleteEntry;
    m_vm.deleteHistoryEntry(entry);
    m_pendingDeleteEntry.reset();
    setSelectedEntryID(QueryHistoryRules::selectionAfterDelete(m_vm.queryHistory(), m_selectedEntryID, entry.id));
}

void QueryHistoryView::clearAll()
{
    m_vm.clearQueryHistory();
    setSelectedEntryID(std::nullopt);
}

QMenu *QueryHistoryView::rowMenu(const QueryHistoryEntry &entry, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->addAction(QStringLiteral("Open in Current Tab"), this, [this, entry] { openEntry(entry, false); });
    menu->addAction(QStringLiteral("Open in New Tab"), this, [this, entry] { openEntry(entry, true); });
    menu->addSeparator();
    QAction *remove = menu->addAction(QStringLiteral("Delete"), this, [this, entry] { requestDelete(entry); });
    remove->setObjectName(QStringLiteral("deleteHistoryEntryAction"));
    return menu;
}

void QueryHistoryView::showRowMenu(const QPoint &position)
{
    const QListWidgetItem *item = m_list->itemAt(position);
    if (!item)
        return;
    const QUuid id = item->data(Qt::UserRole).toUuid();
    const QList<QueryHistoryEntry> &history = m_vm.queryHistory();
    const auto entry =
        std::find_if(history.begin(), history.end(), [&id](const QueryHistoryEntry &e) { return e.id == id; });
    if (entry == history.end())
        return;
    QMenu *menu = rowMenu(*entry, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

void QueryHistoryView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    selectFirstEntryIfNone();
    fitRowHeights();
}

void QueryHistoryView::keyPressEvent(QKeyEvent *event)
{
    if (!LibrarySheetParts::takeDismissKey(*this, event))
        QDialog::keyPressEvent(event);
}

bool QueryHistoryView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitRowHeights();
    return QDialog::eventFilter(watched, event);
}

void QueryHistoryView::historyChanged()
{
    const qsizetype count = m_vm.queryHistory().size();
    const bool countChanged = count != m_entryCount;
    m_entryCount = count;
    if (countChanged && m_shown)
        m_selectedEntryID = QueryHistoryRules::selectionKeptOrNewest(m_vm.queryHistory(), m_selectedEntryID);
    refresh();
}

void QueryHistoryView::selectFirstEntryIfNone()
{
    setSelectedEntryID(QueryHistoryRules::selectionKeptOrNewest(m_vm.queryHistory(), m_selectedEntryID));
}

void QueryHistoryView::setSelectedEntryID(std::optional<QUuid> id)
{
    m_selectedEntryID = id;
    refreshListSelection();
    refreshPreview();
}

void QueryHistoryView::refresh()
{
    const qsizetype count = m_vm.queryHistory().size();
    m_count->setText(QString::number(count) + QStringLiteral(" recent"));
    m_clearAll->setEnabled(count > 0);
    refreshList();
    refreshPreview();
}

void QueryHistoryView::refreshList()
{
    const QList<QueryHistoryEntry> filtered = QueryHistoryRules::filteredEntries(m_vm.queryHistory(), searchText());
    if (filtered.isEmpty()) {
        m_listPlaceholder->setText(m_vm.queryHistory().isEmpty() ? QStringLiteral("No history yet")
                                                                 : QStringLiteral("No matching history"));
        m_listStack->setCurrentWidget(m_listPlaceholder);
    } else {
        m_listStack->setCurrentWidget(m_list);
    }
    m_syncingSelection = true;
    m_list->clear();
    // One moment for every row, so rows built together agree.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QueryHistoryEntry &entry : filtered) {
        auto *item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, entry.id);
        m_list->setItemWidget(item, new QueryHistoryRow(entry, now));
    }
    m_syncingSelection = false;
    fitRowHeights();
    refreshListSelection();
}

void QueryHistoryView::refreshListSelection()
{
    m_syncingSelection = true;
    QListWidgetItem *selected = nullptr;
    for (int row = 0; m_selectedEntryID && row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole).toUuid() == *m_selectedEntryID)
            selected = m_list->item(row);
    }
    if (selected) {
        m_list->setCurrentItem(selected);
        m_list->scrollToItem(selected);
    } else {
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
    }
    m_syncingSelection = false;
}

void QueryHistoryView::refreshPreview()
{
    const std::optional<QueryHistoryEntry> entry = selectedEntry();
    m_previewTitle->setText(entry ? QStringLiteral("Query Preview") : QStringLiteral("Preview"));
    m_openHere->setEnabled(entry.has_value());
    m_openInNewTab->setEnabled(entry.has_value());
    if (!entry) {
        m_previewStack->setCurrentWidget(m_previewEmpty);
        return;
    }
    m_previewDatabase->setText(entry->database.value_or(QString()));
    m_previewDatabase->setVisible(QueryHistoryRules::hasDatabaseBadge(*entry));
    m_previewAge->setText(relativeAgeText(entry->ranAt, QDateTime::currentDateTimeUtc(), RelativeAgeStyle::shortUnits));
    if (m_statementEntryID != entry->id || m_statementSQL != entry->sql) {
        m_statementEntryID = entry->id;
        m_statementSQL = entry->sql;
        m_statement->setPlainText(entry->sql);
    }
    m_previewStack->setCurrentIndex(1);
}

void QueryHistoryView::fitRowHeights()
{
    const int width = m_list->viewport()->width();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (const QWidget *widget = m_list->itemWidget(item))
            item->setSizeHint(QSize(width, widget->heightForWidth(width)));
    }
}
