/*
 * Shows the query history as a filterable list beside a preview of one entry, and opens or deletes
 * entries through the view model. The view model holds the history; this sheet keeps only the
 * selected id, the entry awaiting deletion, the last entry count and what the statement box was
 * last given. A change signal leads through historyChanged to refresh, which rebuilds the list and
 * then the preview. Choosing a row goes through setSelectedEntryID, which leaves the rows standing
 * and updates only the highlight and the preview.
 */
#include "views/query/QueryHistoryView.h"

#include "viewmodel/AppViewModel.h"
#include "views/common/AlertDialog.h"
#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "views/common/RelativeAgeText.h"
#include "views/common/SheetCard.h"
#include "views/common/CapsuleBadge.h"
#include "views/common/SeparatorLine.h"
#include "views/common/SheetLabels.h"
#include "views/common/LibrarySheetKit.h"
#include "views/query/QueryHistoryRow.h"
#include "views/query/QueryHistoryRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int historyListWidth = 340;

}

// Both panes have to be built before refresh(), which writes to the widgets they create. The entry
// count is taken at the start so that the first change signal has something to compare with.
QueryHistoryView::QueryHistoryView(AppViewModel &vm, QWidget *parent)
    : LibrarySheet(parent)
    , m_vm(vm)
    , m_entryCount(vm.queryHistory().size())
{
    setObjectName(QStringLiteral("queryHistoryView"));
    setWindowTitle(QStringLiteral("Query History"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeListPane());
    layout->addWidget(new SeparatorLine(Qt::Vertical, this));
    layout->addWidget(makePreviewPane(), 1);

    QObject::connect(&m_vm, &AppViewModel::queryHistoryChanged, this, &QueryHistoryView::historyChanged);
    refresh();
    growWithList(QSize(940, 560), m_list);
}

QueryHistoryView::~QueryHistoryView() = default;

QWidget *QueryHistoryView::makeListPane()
{
    m_clearAll = LibrarySheetKit::button(QStringLiteral("Clear All"), this);
    m_clearAll->setObjectName(QStringLiteral("clearHistoryButton"));
    LibrarySheetKit::makeDestructive(m_clearAll);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("historyList"));
    QWidget *pane = LibrarySheet::makeListPane(historyListWidth, QStringLiteral("Query History"), {m_clearAll},
                                               QStringLiteral("Filter query history"), m_list);
    countLabel()->setObjectName(QStringLiteral("historyCount"));
    doneButton()->setObjectName(QStringLiteral("historyDoneButton"));
    filterField()->setObjectName(QStringLiteral("historyFilter"));
    listPlaceholder()->setObjectName(QStringLiteral("historyListPlaceholder"));

    QObject::connect(m_clearAll, &QPushButton::clicked, this, &QueryHistoryView::clearAll);
    // Filtering leaves the selected id alone, but the preview still has to follow: without a
    // selection it shows the first entry that passes the filter.
    QObject::connect(filterField(), &QLineEdit::textChanged, this, [this] {
        refreshList();
        refreshPreview();
    });
    QObject::connect(m_list, &QWidget::customContextMenuRequested, this, &QueryHistoryView::showRowMenu);
    return pane;
}

QWidget *QueryHistoryView::makePreviewPane()
{
    auto *pane = new QWidget(this);

    auto *header = new QWidget(pane);
    m_previewTitle = LibrarySheetKit::headline(QString(), header);
    m_previewTitle->setObjectName(QStringLiteral("historyPreviewTitle"));
    QLabel *caption =
        SheetLabels::caption(QStringLiteral("Open a recent query into the current tab or a new one."), header);
    m_openHere = LibrarySheetKit::button(QStringLiteral("Open Here"), header);
    m_openHere->setObjectName(QStringLiteral("openHereButton"));
    m_openInNewTab = LibrarySheetKit::button(QStringLiteral("Open in New Tab"), header);
    m_openInNewTab->setObjectName(QStringLiteral("openInNewTabButton"));
    LibrarySheetKit::makeProminent(m_openInNewTab);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(standardInset, standardInset, standardInset, standardInset);
    headerLayout->addLayout(LibrarySheetKit::titleBlock(m_previewTitle, caption), 1);
    headerLayout->addWidget(m_openHere);
    headerLayout->addWidget(m_openInNewTab);

    m_previewStack = new QStackedWidget(pane);
    // The empty state has to be added first and the content second, because refreshPreview brings
    // up the content by its index, 1.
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
    m_statement = LibrarySheetKit::codeBox(13, card);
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

    // The entry is looked up at the moment of the click, so the button opens what the preview
    // rules give then, even if the history or filter has changed since the pane was built.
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
    QLabel *text = LibrarySheetKit::secondaryText(QStringLiteral("Select a history entry"), m_previewEmpty);
    auto *layout = new QVBoxLayout(m_previewEmpty);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return m_previewEmpty;
}

std::optional<QueryHistoryEntry> QueryHistoryView::selectedEntry() const
{
    return QueryHistoryRules::previewEntry(m_vm.queryHistory(), searchText(), m_selectedEntryID);
}

// Both preview buttons and both open actions of the row menu end here. What the load returns goes
// to closeWhenLoaded, which ties closing the sheet to it.
void QueryHistoryView::openEntry(const QueryHistoryEntry &entry, bool inNewTab)
{
    closeWhenLoaded(m_vm.loadHistoryEntry(entry, inNewTab));
}

void QueryHistoryView::requestDelete(const QueryHistoryEntry &entry)
{
    // The entry is kept as a copy while the question is open, so a history change in the meantime
    // cannot alter which one is deleted. The second callback drops it again.
    m_pendingDeleteEntry = entry;
    askToDelete(
        QStringLiteral("Delete history entry?"), QStringLiteral("deleteHistoryEntryAlert"), [this] { confirmDelete(); },
        [this] { m_pendingDeleteEntry.reset(); });
}

void QueryHistoryView::confirmDelete()
{
    // Without a pending entry there is nothing to delete, so a repeated call does no harm.
    if (!m_pendingDeleteEntry)
        return;
    // Copied out because the id is still needed after the pending entry is reset.
    const QueryHistoryEntry entry = *m_pendingDeleteEntry;
    m_vm.deleteHistoryEntry(entry);
    m_pendingDeleteEntry.reset();
    // This must follow the deletion, as the rule expects the history without the entry. With A, B
    // and C stored newest first and B selected, deleting B selects A, while deleting C leaves B
    // selected.
    setSelectedEntryID(QueryHistoryRules::selectionAfterDelete(m_vm.queryHistory(), m_selectedEntryID, entry.id));
}

void QueryHistoryView::clearAll()
{
    m_vm.clearQueryHistory();
    // The selection rules do not repair an id whose entry is gone, so it is dropped here by hand.
    setSelectedEntryID(std::nullopt);
}

// Each action captures its own copy of the entry, so it stays valid if the list is rebuilt while
// the menu is open.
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
    const std::optional<QUuid> id = rowIDAt(position);
    const QList<QueryHistoryEntry> &history = m_vm.queryHistory();
    // The search covers the whole history, not the filtered list. An empty id equals no entry's
    // id, so a click beside the rows finds nothing and no menu opens.
    const auto entry =
        std::find_if(history.begin(), history.end(), [&id](const QueryHistoryEntry &e) { return e.id == id; });
    if (!id || entry == history.end())
        return;
    popUpRowMenu(rowMenu(*entry, this), position);
}

void QueryHistoryView::rowChosen(std::optional<QUuid> id)
{
    setSelectedEntryID(id);
}

// Rows were first measured in the constructor, before the sheet was on show with its final layout,
// so their heights are worked out again here.
void QueryHistoryView::firstShown()
{
    setSelectedEntryID(QueryHistoryRules::selectionKeptOrNewest(m_vm.queryHistory(), m_selectedEntryID));
    fitRowHeights();
}

void QueryHistoryView::historyChanged()
{
    // The selection is reconsidered only when the number of entries changes while the sheet is
    // shown. Going from 0 to 1 with nothing selected picks the new entry; a change that leaves the
    // count at 5 only redraws. The count is stored even while hidden, so the next comparison is
    // with the latest state. The id is assigned directly because refresh() follows and updates
    // highlight and preview anyway.
    const qsizetype count = m_vm.queryHistory().size();
    const bool countChanged = count != m_entryCount;
    m_entryCount = count;
    if (countChanged && isShown())
        m_selectedEntryID = QueryHistoryRules::selectionKeptOrNewest(m_vm.queryHistory(), m_selectedEntryID);
    refresh();
}

void QueryHistoryView::setSelectedEntryID(std::optional<QUuid> id)
{
    m_selectedEntryID = id;
    refreshListSelection();
    refreshPreview();
}

void QueryHistoryView::refresh()
{
    // The count and the Clear All button follow the whole history, whatever the filter: with 12
    // entries of which 3 match, the label still reads "12 recent".
    const qsizetype count = m_vm.queryHistory().size();
    countLabel()->setText(QString::number(count) + QStringLiteral(" recent"));
    m_clearAll->setEnabled(count > 0);
    refreshList();
    refreshPreview();
}

void QueryHistoryView::refreshList()
{
    const QList<QueryHistoryEntry> filtered = QueryHistoryRules::filteredEntries(m_vm.queryHistory(), searchText());
    // An empty list has two causes, told apart by the unfiltered history: nothing recorded at all,
    // or nothing that matches the filter.
    if (filtered.isEmpty()) {
        listPlaceholder()->setText(m_vm.queryHistory().isEmpty() ? QStringLiteral("No history yet")
                                                                  : QStringLiteral("No matching history"));
    }
    showListOrPlaceholder(!filtered.isEmpty());
    // Clearing and refilling can make the list widget report selection changes that no user made;
    // the flag is up for as long as that can happen.
    m_syncingSelection = true;
    m_list->clear();
    // One moment for every row, so rows built together agree.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QueryHistoryEntry &entry : filtered) {
        auto *item = new QListWidgetItem(m_list);
        // The item itself has no text, so the id stored here is what links a row back to its
        // entry.
        item->setData(Qt::UserRole, entry.id);
        // The list takes ownership of the row widget, so rows of an earlier fill need no deleting
        // here.
        m_list->setItemWidget(item, new QueryHistoryRow(entry, now));
    }
    m_syncingSelection = false;
    // Heights and highlight come last because both work on the items just added.
    fitRowHeights();
    refreshListSelection();
}

void QueryHistoryView::refreshListSelection()
{
    highlightRow(m_selectedEntryID);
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
    // Setting the text again would throw away the scroll position and any marked text, and this
    // method runs on every filter keystroke. The box is therefore refilled only when the entry or
    // its SQL differs from what it last received. The age above is outside this check, so it is
    // brought up to date each time.
    if (m_statementEntryID != entry->id || m_statementSQL != entry->sql) {
        m_statementEntryID = entry->id;
        m_statementSQL = entry->sql;
        m_statement->setPlainText(entry->sql);
    }
    m_previewStack->setCurrentIndex(1);
}

void QueryHistoryView::fitRowHeights()
{
    // The list sizes a row by its item's hint, not by the widget placed on it, and a wrapped
    // summary needs more height in a narrow list than in a wide one. Each hint is therefore worked
    // out from the viewport's current width and holds only for that width.
    const int width = m_list->viewport()->width();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (const QWidget *widget = m_list->itemWidget(item))
            item->setSizeHint(QSize(width, widget->heightForWidth(width)));
    }
}
