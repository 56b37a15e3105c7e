/*
 * Shows the saved queries as a filtered list in sections beside a detail pane, with actions to
 * open, replace, edit, delete and add them. The library stays in the view model, and the sheet
 * remembers the selected query by its id. When the view model reports a change, libraryChanged
 * rebuilds the rows; choosing a row only moves the highlight and updates the pane. The pane's
 * query is looked up anew each time from the library, the filter text and that id. A delete waits
 * in m_pendingDeleteQuery until the alert is answered.
 */
#include "views/query/SavedQueriesSheet.h"

#include "viewmodel/AppViewModel.h"
#include "views/common/AlertDialog.h"
#include "views/common/ListSelectionRules.h"
#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"
#include "views/common/SheetLabels.h"
#include "views/common/LibrarySheetKit.h"
#include "views/query/SaveQuerySheet.h"
#include "views/query/SavedQueryDetailPane.h"
#include "views/query/SavedQueryRow.h"
#include "views/query/SavedQueryRules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int savedListWidth = 320;
// Only query rows carry a value under this role. The delegate takes an item without one for a
// section title.
constexpr int queryIDRole = Qt::UserRole;

// Section titles start where the rows' texts do, a little apart from the
// rows above them.
class SectionTitleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem inset(option);
        // Moves only the left and top edges, so the title shifts by 5 and 6 px while its right and
        // bottom edges stay.
        if (isSectionTitle(index))
            inset.rect.adjust(sectionInset, sectionGap, 0, 0);
        QStyledItemDelegate::paint(painter, inset, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Adds the room that paint takes away again: a title of 80 by 16 asks for 85 by 22.
        // Without it the shifted text could be cut off.
        return isSectionTitle(index) ? size + QSize(sectionInset, sectionGap) : size;
    }

private:
    static constexpr int sectionInset = 5;
    static constexpr int sectionGap = 6;

    static bool isSectionTitle(const QModelIndex &index) { return !index.data(queryIDRole).isValid(); }
};

// Hands out a copy, so the result stays valid when the library changes afterwards. An id that is
// no longer stored gives an empty result.
std::optional<SavedQuery> storedQuery(const QList<SavedQuery> &library, const QUuid &id)
{
    const auto found = std::find_if(library.begin(), library.end(), [&id](const SavedQuery &q) { return q.id == id; });
    if (found == library.end())
        return std::nullopt;
    return *found;
}

}

SavedQueriesSheet::SavedQueriesSheet(AppViewModel &vm, const QString &currentSQL, QWidget *parent)
    : LibrarySheet(parent)
    , m_vm(vm)
    , m_currentSQL(currentSQL)
    , m_queryCount(vm.savedQueries().size())
{
    setObjectName(QStringLiteral("savedQueriesSheet"));
    setWindowTitle(QStringLiteral("Saved Queries"));

    m_detail = new SavedQueryDetailPane(m_currentSQL, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeListPane());
    layout->addWidget(new SeparatorLine(Qt::Vertical, this));
    layout->addWidget(m_detail, 1);

    QObject::connect(m_detail, &SavedQueryDetailPane::openRequested, this, &SavedQueriesSheet::open);
    QObject::connect(m_detail, &SavedQueryDetailPane::replaceRequested, this, &SavedQueriesSheet::replaceFromEditor);
    QObject::connect(m_detail, &SavedQueryDetailPane::editRequested, this, &SavedQueriesSheet::beginEditing);
    QObject::connect(m_detail, &SavedQueryDetailPane::deleteRequested, this, &SavedQueriesSheet::requestDelete);
    QObject::connect(&m_vm, &AppViewModel::savedQueriesChanged, this, &SavedQueriesSheet::libraryChanged);
    refresh();
    growWithList(QSize(940, 580), m_list);
}

SavedQueriesSheet::~SavedQueriesSheet() = default;

QWidget *SavedQueriesSheet::makeListPane()
{
    m_saveCurrent = new QToolButton(this);
    m_saveCurrent->setObjectName(QStringLiteral("saveCurrentQueryButton"));
    m_saveCurrent->setIcon(IconFactory::icon(IconFactory::Symbol::plus, Appearance::primaryLabel(palette()), 14));
    m_saveCurrent->setFixedSize(28, 28);
    m_saveCurrent->setAutoRaise(true);
    m_saveCurrent->setToolTip(QStringLiteral("Save current query"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("savedQueriesList"));
    m_list->setHeaderHidden(true);
    // Titles and query rows are all top-level items, so there is no tree to expand, decorate or
    // indent.
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setIndentation(0);
    m_list->setItemDelegate(new SectionTitleDelegate(m_list));
    QWidget *pane = LibrarySheet::makeListPane(savedListWidth, QStringLiteral("Saved Queries"), {m_saveCurrent},
                                               QStringLiteral("Filter saved queries"), m_list);
    countLabel()->setObjectName(QStringLiteral("savedQueriesCount"));
    doneButton()->setObjectName(QStringLiteral("savedQueriesDoneButton"));
    filterField()->setObjectName(QStringLiteral("savedQueriesFilter"));
    listPlaceholder()->setObjectName(QStringLiteral("savedQueriesPlaceholder"));
    listPlaceholder()->setText(QStringLiteral("No saved queries yet"));

    QObject::connect(m_saveCurrent, &QToolButton::clicked, this, &SavedQueriesSheet::saveCurrent);
    // Typing in the filter rebuilds the rows and asks again which query the pane should show. The
    // count label is left alone because it counts the whole library, not the hits.
    QObject::connect(filterField(), &QLineEdit::textChanged, this, [this] {
        refreshList();
        m_detail->showQuery(selectedQuery());
    });
    QObject::connect(m_list, &QWidget::customContextMenuRequested, this, &SavedQueriesSheet::showRowMenu);
    return pane;
}

std::optional<SavedQuery> SavedQueriesSheet::selectedQuery() const
{
    return SavedQueryRules::detailQuery(m_vm.savedQueries(), searchText(), m_selectedQueryID);
}

// Returns titles and query rows alike, in list order, since refreshList adds both at the top
// level.
QList<QTreeWidgetItem *> SavedQueriesSheet::sectionItems() const
{
    QList<QTreeWidgetItem *> sections;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        sections.append(m_list->topLevelItem(i));
    return sections;
}

void SavedQueriesSheet::open(const SavedQuery &query, bool inNewTab)
{
    closeWhenLoaded(m_vm.loadSavedQuery(query, inNewTab));
}

// The SQL is the text handed to the constructor, while the database is the one selected at the
// moment of the call.
void SavedQueriesSheet::replaceFromEditor(const SavedQuery &query)
{
    m_vm.replaceSavedQuery(query, m_currentSQL, m_vm.selectedDatabase());
}

void SavedQueriesSheet::beginEditing(const SavedQuery &query)
{
    openSaveSheet(query.sql, query);
}

void SavedQueriesSheet::saveCurrent()
{
    openSaveSheet(m_currentSQL, std::nullopt);
}

// Serves both uses: with an existing query the sheet edits it, without one it stores the text as a
// new query. A request is dropped while m_saveSheet is set, so two sheets never stack up.
void SavedQueriesSheet::openSaveSheet(const QString &sql, std::optional<SavedQuery> existing)
{
    if (m_saveSheet)
        return;
    auto *sheet = new SaveQuerySheet(m_vm, sql, std::move(existing), this);
    // finished comes after saving and after cancelling, so the sheet is deleted either way. It is
    // still emitting the signal then, hence deleteLater and not a direct delete.
    QObject::connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    m_saveSheet = sheet;
    sheet->open();
}

void SavedQueriesSheet::requestDelete(const SavedQuery &query)
{
    // Set before the alert is asked for, because confirmDelete reads it. The second callback
    // clears it again without deleting.
    m_pendingDeleteQuery = query;
    askToDelete(
        QStringLiteral("Delete saved query?"), QStringLiteral("deleteSavedQueryAlert"), [this] { confirmDelete(); },
        [this] { m_pendingDeleteQuery.reset(); });
}

// Does nothing unless a delete is pending. The id is copied out first, as the pending query is
// cleared before the new selection is worked out from the library left after the deletion.
void SavedQueriesSheet::confirmDelete()
{
    if (!m_pendingDeleteQuery)
        return;
    const QUuid id = m_pendingDeleteQuery->id;
    m_vm.deleteSavedQuery(id);
    m_pendingDeleteQuery.reset();
    setSelectedQueryID(ListSelectionRules::afterDelete(m_vm.savedQueries(), m_selectedQueryID, id));
}

// Each action holds its own copy of the query, so it does not depend on the list's items, which a
// rebuild deletes while the menu may be open.
QMenu *SavedQueriesSheet::rowMenu(const SavedQuery &query, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->addAction(QStringLiteral("Open"), this, [this, query] { open(query, false); });
    menu->addAction(QStringLiteral("Open in New Tab"), this, [this, query] { open(query, true); });
    QAction *replace =
        menu->addAction(QStringLiteral("Replace From Editor"), this, [this, query] { replaceFromEditor(query); });
    // A blank editor text would overwrite the stored SQL with nothing useful, so the action is
    // offered but disabled.
    replace->setEnabled(!SavedQueryRules::isBlank(m_currentSQL));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Edit"), this, [this, query] { beginEditing(query); });
    menu->addAction(QStringLiteral("Delete"), this, [this, query] { requestDelete(query); });
    return menu;
}

// The id under the pointer is looked up in the library as it is now. No id there, or one no longer
// stored, means no menu.
void SavedQueriesSheet::showRowMenu(const QPoint &position)
{
    const std::optional<QUuid> id = rowIDAt(position);
    const std::optional<SavedQuery> query = id ? storedQuery(m_vm.savedQueries(), *id) : std::nullopt;
    if (query)
        popUpRowMenu(rowMenu(*query, this), position);
}

void SavedQueriesSheet::rowChosen(std::optional<QUuid> id)
{
    setSelectedQueryID(id);
}

void SavedQueriesSheet::firstShown()
{
    setSelectedQueryID(ListSelectionRules::keptOrFirst(m_vm.savedQueries(), m_selectedQueryID));
    // The heights fitted during construction used the viewport's width from before the sheet was
    // laid out, so they are fitted again.
    fitRowHeights();
}

void SavedQueriesSheet::libraryChanged()
{
    const qsizetype count = m_vm.savedQueries().size();
    const bool countChanged = count != m_queryCount;
    // Kept up to date before the sheet is shown too, so that a later change is compared with the
    // latest count.
    m_queryCount = count;
    // Going from 5 queries to 4 may have removed the selected one, so a selection is chosen again;
    // an edit leaves 5 and keeps the id. Before the first show this is left to firstShown. The
    // member is set directly because setSelectedQueryID would highlight a row in the list that
    // refresh is about to replace.
    if (countChanged && isShown())
        m_selectedQueryID = ListSelectionRules::keptOrFirst(m_vm.savedQueries(), m_selectedQueryID);
    refresh();
}

// Changes the selection without rebuilding the rows, so the list must already match the library.
void SavedQueriesSheet::setSelectedQueryID(std::optional<QUuid> id)
{
    m_selectedQueryID = id;
    refreshListSelection();
    m_detail->showQuery(selectedQuery());
}

void SavedQueriesSheet::refresh()
{
    countLabel()->setText(QString::number(m_vm.savedQueries().size()) + QStringLiteral(" saved"));
    refreshList();
    m_detail->showQuery(selectedQuery());
}

void SavedQueriesSheet::refreshList()
{
    const QList<SavedQueryRules::Section> sections =
        SavedQueryRules::sections(SavedQueryRules::filteredQueries(m_vm.savedQueries(), searchText()));
    showListOrPlaceholder(!sections.isEmpty());
    // Up while the rows are removed and added, when the list's own selection can change without
    // the user choosing anything.
    m_syncingSelection = true;
    // Deletes the items together with their row widgets. No item pointer may be kept across a
    // rebuild, which is why the selection is held as an id.
    m_list->clear();
    QFont sectionFont = Typography::font(Typography::Style::caption, QFont::DemiBold);
    for (const SavedQueryRules::Section &section : sections) {
        auto *header = new QTreeWidgetItem(m_list);
        // Folder titles are shown as stored; a header cannot be selected.
        header->setText(0, section.title);
        header->setFont(0, sectionFont);
        header->setForeground(0, Appearance::secondaryLabel(palette()));
        header->setFlags(Qt::ItemIsEnabled);
        for (const SavedQuery &query : section.queries) {
            auto *item = new QTreeWidgetItem(m_list);
            item->setData(0, queryIDRole, query.id);
            m_list->setItemWidget(item, 0, new SavedQueryRow(query));
        }
    }
    m_syncingSelection = false;
    // The order matters: heights are read from the row widgets just set, and the highlight went
    // with the old items, so it is put back last.
    fitRowHeights();
    refreshListSelection();
}

void SavedQueriesSheet::refreshListSelection()
{
    highlightRow(m_selectedQueryID);
}

// Gives each query row the viewport's width and the height its widget asks for: 318 wide and a
// hint 44 high make 318 by 44. Titles have no item widget, so they are passed over and keep the
// delegate's size.
void SavedQueriesSheet::fitRowHeights()
{
    const int width = m_list->viewport()->width();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (const QWidget *row = m_list->itemWidget(item, 0))
            item->setSizeHint(0, QSize(width, row->sizeHint().height()));
    }
}
