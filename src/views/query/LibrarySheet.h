#pragma once

#include "views/common/AlertDialog.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;

// What the history and saved-query sheets share: the list pane (title over
// count, the sheet's own header buttons and Done, the filter, the list or
// its placeholder), the list rows that carry their item's id under
// Qt::UserRole, the delete confirmation, the open that closes the sheet once
// loaded, and the keys (Escape with or without Ctrl closes, Return does
// nothing).
class LibrarySheet : public QDialog {
    Q_OBJECT

public:
    QString searchText() const;

    QLabel *countLabel() const { return m_count; }
    QPushButton *doneButton() const { return m_done; }
    QLineEdit *filterField() const { return m_filter; }
    // Shown instead of the list while it has no rows.
    QLabel *listPlaceholder() const { return m_listPlaceholder; }
    AlertDialog *deleteConfirmation() const { return m_deleteConfirmation; }

protected:
    // Around the header and filter rows.
    static constexpr int standardInset = 12;

    explicit LibrarySheet(QWidget *parent);

    // The list pane, `width` wide, holding `list`; headerButtons stand before Done.
    QWidget *makeListPane(int width, const QString &title, const QList<QWidget *> &headerButtons,
                          const QString &filterPlaceholder, QAbstractItemView *list);
    void showListOrPlaceholder(bool showList);
    // Sizes the sheet as designed, grown to show the list's rows as far as
    // the window has room (see SheetGrowth).
    void growWithList(QSize designed, QAbstractItemView *list);

    // Awaits the load, then closes the sheet; the sheet may be closed
    // another way meanwhile, and the load still completes.
    void closeWhenLoaded(QCoro::Task<> load);
    // The confirmation of a delete: onDelete for its destructive button,
    // onCancel for every other way of closing it. One at a time.
    void askToDelete(const QString &title, const QString &objectName, std::function<void()> onDelete,
                     std::function<void()> onCancel);
    // Highlights the row of the item with this id, or none.
    void highlightRow(const std::optional<QUuid> &id);
    // The id of the list row at a point of its viewport.
    std::optional<QUuid> rowIDAt(const QPoint &position) const;
    void popUpRowMenu(QMenu *menu, const QPoint &position);

    // The user chose a row of the list (none when the selection emptied).
    virtual void rowChosen(std::optional<QUuid> id) = 0;
    // The first time the sheet shows.
    virtual void firstShown() = 0;
    virtual void fitRowHeights() = 0;

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool isShown() const { return m_shown; }
    // Set while the list is rebuilt or its highlight follows the sheet's
    // selection, so those changes are not taken for the user's.
    bool m_syncingSelection = false;

private:
    QLabel *m_count = nullptr;
    QPushButton *m_done = nullptr;
    QLineEdit *m_filter = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QAbstractItemView *m_rows = nullptr;
    QLabel *m_listPlaceholder = nullptr;
    QPointer<AlertDialog> m_deleteConfirmation;
    bool m_shown = false;
};
