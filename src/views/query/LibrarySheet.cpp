/*
 * Provides the common frame of a dialog that lists items by id. A derived class builds the pane
 * with makeListPane, and user selections then arrive at its rowChosen, while highlightRow moves
 * the highlight without reporting back. The m_syncingSelection flag separates the two directions.
 * Showing the sheet triggers firstShown once, and resizing the list's viewport triggers
 * fitRowHeights. The pane must exist before the search text, placeholder, highlight or row lookup
 * is used, since those work on widgets it creates.
 */
#include "views/query/LibrarySheet.h"

#include "views/common/SheetGrowth.h"
#include "views/common/SheetPlacement.h"
#include "views/common/SeparatorLine.h"
#include "views/common/SheetLabels.h"
#include "views/common/LibrarySheetKit.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A free function taking its arguments by value keeps them in the coroutine's own frame, so
// nothing depends on the sheet while the load is awaited. The guarded pointer turns null if the
// sheet is destroyed meanwhile, and accept is then skipped.
QCoro::Task<> acceptWhenLoaded(QCoro::Task<> load, QPointer<LibrarySheet> sheet)
{
    co_await std::move(load);
    if (sheet)
        sheet->accept();
}

// Gives no id for an invalid index, such as a click below the last row, or for a row without data
// under the role.
std::optional<QUuid> queryIDOf(const QModelIndex &index)
{
    const QVariant id = index.data(Qt::UserRole);
    if (!id.isValid())
        return std::nullopt;
    return id.toUuid();
}

}

LibrarySheet::LibrarySheet(QWidget *parent)
    : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
}

void LibrarySheet::growWithList(QSize designed, QAbstractItemView *list)
{
    // The wanted height is worked out on each call of the function, so it follows the current rows
    // and the parent's room rather than values fixed here.
    auto *growth = new SheetGrowth(this, designed, [this, list] {
        return SheetGrowth::listWants(this, list, SheetPlacement::room(parentWidget()).height());
    });
    growth->apply();
}

QString LibrarySheet::searchText() const
{
    return m_filter->text();
}

// The list must already have its model: the selection connection below is made to the current
// selection model, and setting another model would replace that object and lose the connection.
QWidget *LibrarySheet::makeListPane(int width, const QString &title, const QList<QWidget *> &headerButtons,
                                    const QString &filterPlaceholder, QAbstractItemView *list)
{
    auto *pane = new QWidget(this);
    pane->setFixedWidth(width);

    auto *header = new QWidget(pane);
    m_count = SheetLabels::caption(QString(), header);
    m_done = LibrarySheetKit::button(QStringLiteral("Done"), header);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(standardInset, standardInset, standardInset, standardInset);
    headerLayout->addLayout(LibrarySheetKit::titleBlock(LibrarySheetKit::headline(title, header), m_count), 1);
    for (QWidget *button : headerButtons) {
        button->setParent(header);
        headerLayout->addWidget(button);
    }
    headerLayout->addWidget(m_done);

    m_filter = new QLineEdit(pane);
    m_filter->setPlaceholderText(filterPlaceholder);
    m_filter->setClearButtonEnabled(true);

    m_listStack = new QStackedWidget(pane);
    m_rows = list;
    list->setParent(m_listStack);
    LibrarySheetKit::makeSidebarList(list);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->viewport()->installEventFilter(this);
    m_listPlaceholder = LibrarySheetKit::secondaryText(QString(), m_listStack);
    m_listPlaceholder->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(list);
    m_listStack->addWidget(m_listPlaceholder);

    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, pane));
    auto *filterRow = new QVBoxLayout;
    filterRow->setContentsMargins(standardInset, standardInset, standardInset, standardInset);
    filterRow->addWidget(m_filter);
    layout->addLayout(filterRow);
    layout->addWidget(m_listStack, 1);

    QObject::connect(m_done, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncingSelection)
            return;
        const QModelIndexList selected = m_rows->selectionModel()->selectedIndexes();
        rowChosen(selected.isEmpty() ? std::nullopt : queryIDOf(selected.first()));
    });
    // A click on the highlighted row chooses it again: a filter may have
    // left the sheet's selection elsewhere.
    QObject::connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (const std::optional<QUuid> id = queryIDOf(index))
            rowChosen(id);
    });
    return pane;
}

void LibrarySheet::showListOrPlaceholder(bool showList)
{
    m_listStack->setCurrentWidget(showList ? static_cast<QWidget *>(m_rows) : m_listPlaceholder);
}

void LibrarySheet::closeWhenLoaded(QCoro::Task<> load)
{
    // The returned task is dropped on purpose: a QCoro task starts at once and carries on without
    // its task object.
    acceptWhenLoaded(std::move(load), QPointer<LibrarySheet>(this));
}

void LibrarySheet::askToDelete(const QString &title, const QString &objectName, std::function<void()> onDelete,
                               std::function<void()> onCancel)
{
    // While an alert exists a second request is ignored, and neither of its callbacks runs. The
    // guarded pointer clears itself when the finished alert is deleted, which allows the next one.
    if (m_deleteConfirmation)
        return;
    auto *alert = new AlertDialog(title, this);
    alert->setObjectName(objectName);
    alert->setMessage(QStringLiteral("This cannot be undone."));
    alert->addButton(QStringLiteral("Delete"), AlertDialog::Role::destructive, std::move(onDelete));
    // Every other way of closing the alert runs Cancel's action too.
    alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, std::move(onCancel));
    QObject::connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
    m_deleteConfirmation = alert;
    alert->open();
}

void LibrarySheet::highlightRow(const std::optional<QUuid> &id)
{
    // Moving the current index emits selectionChanged, which would otherwise come back as a choice
    // by the user.
    m_syncingSelection = true;
    QModelIndex found;
    const QAbstractItemModel *model = m_rows->model();
    // Without an id the loop does not run, so the highlight is cleared, just as for an id that no
    // row carries.
    for (int row = 0; id && row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (queryIDOf(index) == id)
            found = index;
    }
    if (found.isValid()) {
        m_rows->setCurrentIndex(found);
        m_rows->scrollTo(found);
    } else {
        m_rows->clearSelection();
        m_rows->setCurrentIndex(QModelIndex());
    }
    m_syncingSelection = false;
}

std::optional<QUuid> LibrarySheet::rowIDAt(const QPoint &position) const
{
    return queryIDOf(m_rows->indexAt(position));
}

void LibrarySheet::popUpRowMenu(QMenu *menu, const QPoint &position)
{
    // popup returns at once, so the menu has to delete itself on closing; the caller must pass one
    // created on the heap and not keep it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_rows->viewport()->mapToGlobal(position));
}

void LibrarySheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before the call, so isShown is already true inside firstShown and a nested show cannot
    // start it again.
    m_shown = true;
    firstShown();
}

void LibrarySheet::keyPressEvent(QKeyEvent *event)
{
    if (!LibrarySheetKit::takeDismissKey(*this, event))
        QDialog::keyPressEvent(event);
}

bool LibrarySheet::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the viewport because its width is what the rows get, without frame or
    // scroll bar. The event is passed on, so the view still lays itself out.
    if (m_rows && watched == m_rows->viewport() && event->type() == QEvent::Resize)
        fitRowHeights();
    return QDialog::eventFilter(watched, event);
}
