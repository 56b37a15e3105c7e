/*
 * Shows one of three stacked pages, busy, empty or rows, and turns the list widget's selection
 * into object ids. The caller passes objects to showObjects() and then restores the selection with
 * setSelectedID(), because rebuilding the rows drops it. Both rebuildRows() and setSelectedID()
 * raise m_syncing around their changes, so selectionChanged() reports only changes that come from
 * elsewhere.
 */
#include "views/structure/DatabaseObjectList.h"

#include "look/Appearance.h"
#include "views/common/CentredPage.h"
#include "views/common/BusySpinner.h"
#include "views/common/LibrarySheetKit.h"
#include "views/structure/DatabaseObjectBrowserRules.h"
#include "views/structure/DatabaseObjectRow.h"
#include "views/structure/SecondaryLabel.h"

#include <QEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Each item carries its object's id under this role, which is how selection and lookup get from an
// item back to an object.
constexpr int objectIDRole = Qt::UserRole;

}

DatabaseObjectList::DatabaseObjectList(QWidget *parent)
    : QStackedWidget(parent)
    , m_spinner(new BusySpinner(20))
    , m_empty(new SecondaryLabel(QString()))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("databaseObjectList"));
    m_busyPage = centredPage(m_spinner, this);
    m_empty->setObjectName(QStringLiteral("objectListEmptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_emptyPage = centredPage(m_empty, this);
    m_list->setObjectName(QStringLiteral("objectListRows"));
    LibrarySheetKit::makeSidebarList(m_list);
    m_list->setSpacing(2);
    addWidget(m_busyPage);
    addWidget(m_emptyPage);
    addWidget(m_list);

    QObject::connect(m_list, &QListWidget::itemSelectionChanged, this, &DatabaseObjectList::selectionChanged);
}

void DatabaseObjectList::showObjects(const QList<DatabaseObjectInfo> &objects, DatabaseObjectInfo::Kind kind,
                                     bool loading)
{
    // The rows and m_rows are left alone behind the busy page, so a reload that brings back equal
    // objects finds its rows still built.
    if (loading) {
        setCurrentWidget(m_busyPage);
        return;
    }
    if (objects.isEmpty()) {
        m_empty->setText(DatabaseObjectBrowserRules::emptyListText(kind));
        setCurrentWidget(m_emptyPage);
        rebuildRows({});
        return;
    }
    rebuildRows(objects);
    setCurrentWidget(m_list);
}

void DatabaseObjectList::rebuildRows(const QList<DatabaseObjectInfo> &objects)
{
    // Equal lists keep their row widgets, so repeated refreshes cost little and leave the scroll
    // position alone.
    if (objects == m_rows)
        return;
    m_rows = objects;
    // Clearing the list can change the selection, and without the flag that would be passed on as
    // a choice of the user.
    m_syncing = true;
    m_list->clear();
    for (const DatabaseObjectInfo &object : objects) {
        auto *item = new QListWidgetItem(m_list);
        item->setData(objectIDRole, object.id());
        auto *row = new DatabaseObjectRow(object, m_list);
        // A list item does not take its height from the widget placed on it, so the hint is copied
        // over by hand.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
        // The lambda holds its own copy of the object, as the loop's reference does not outlive
        // this call.
        QObject::connect(row, &DatabaseObjectRow::dropRequested, this,
                         [this, object] { emit dropRequested(object); });
    }
    m_syncing = false;
}

void DatabaseObjectList::setSelectedID(const std::optional<QString> &id)
{
    m_syncing = true;
    QListWidgetItem *chosen = nullptr;
    for (int index = 0; index < m_list->count(); ++index) {
        QListWidgetItem *item = m_list->item(index);
        if (id && item->data(objectIDRole).toString() == *id)
            chosen = item;
    }
    if (chosen) {
        m_list->setCurrentItem(chosen, QItemSelectionModel::ClearAndSelect);
        m_list->scrollToItem(chosen);
    } else {
        m_list->clearSelection();
        // Clearing the selection leaves the current item in place, so that is dropped separately;
        // NoUpdate keeps this step from touching the selection again.
        m_list->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
}

DatabaseObjectRow *DatabaseObjectList::row(const QString &id) const
{
    for (int index = 0; index < m_list->count(); ++index) {
        QListWidgetItem *item = m_list->item(index);
        if (item->data(objectIDRole).toString() == id)
            return qobject_cast<DatabaseObjectRow *>(m_list->itemWidget(item));
    }
    return nullptr;
}

QStringList DatabaseObjectList::rowIDs() const
{
    QStringList ids;
    for (int index = 0; index < m_list->count(); ++index)
        ids.append(m_list->item(index)->data(objectIDRole).toString());
    return ids;
}

void DatabaseObjectList::selectionChanged()
{
    if (m_syncing)
        return;
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        emit selectionChosen(std::nullopt);
    else
        emit selectionChosen(selected.first()->data(objectIDRole).toString());
}

void DatabaseObjectList::changeEvent(QEvent *event)
{
    QStackedWidget::changeEvent(event);
    // The list's colours are derived from the surroundings' palette, which
    // has changed here before the list hears of it.
    if (event->type() == QEvent::PaletteChange) {
        // Setting the palette on the child sends the change event to the child and not to this
        // widget, so this handler does not call itself again.
        QPalette colors = m_list->palette();
        colors.setColor(QPalette::Base, Appearance::windowBackground(palette()));
        colors.setColor(QPalette::Highlight, Appearance::withOpacity(Appearance::accent(palette()), 0.22));
        colors.setColor(QPalette::HighlightedText, Appearance::primaryLabel(palette()));
        m_list->setPalette(colors);
    }
}
