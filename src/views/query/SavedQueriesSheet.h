#pragma once

#include "model/SavedQuery.h"
#include "views/common/AlertDialog.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class AppViewModel;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class SaveQuerySheet;
class SavedQueryDetailPane;

// The browser of the saved-query library: the filterable list of queries in
// folder sections on the left, the chosen query in the detail pane on the
// right. A query opens into the current query tab or a new one, takes the
// editor's text, is edited in the save sheet or deleted after a
// confirmation; "+" saves the editor's text as a new query.
//
// It keeps only view state: every list is worked out afresh from the view
// model's library whenever that changes. Build one per presentation, with
// the editor's text of the moment. Done, Escape and Ctrl+Escape close it;
// so does the end of an open.
class SavedQueriesSheet : public QDialog {
    Q_OBJECT

public:
    SavedQueriesSheet(AppViewModel &vm, const QString &currentSQL, QWidget *parent = nullptr);
    ~SavedQueriesSheet() override;

    QString searchText() const;
    std::optional<QUuid> selectedQueryID() const { return m_selectedQueryID; }
    std::optional<SavedQuery> pendingDeleteQuery() const { return m_pendingDeleteQuery; }
    // The query the detail pane shows.
    std::optional<SavedQuery> selectedQuery() const;

    // The actions on one query (the detail pane's and the row menu's).
    // open loads the query on the main thread and closes the sheet when
    // done; the sheet may be closed meanwhile.
    void open(const SavedQuery &query, bool inNewTab);
    void replaceFromEditor(const SavedQuery &query);
    void beginEditing(const SavedQuery &query);
    void requestDelete(const SavedQuery &query);
    void saveCurrent();
    // The context menu of the row showing query, built for the caller to show.
    QMenu *rowMenu(const SavedQuery &query, QWidget *parent);

    QLabel *countLabel() const { return m_count; }
    QToolButton *saveCurrentButton() const { return m_saveCurrent; }
    QPushButton *doneButton() const { return m_done; }
    QLineEdit *filterField() const { return m_filter; }
    QTreeWidget *list() const { return m_list; }
    // "No saved queries yet", shown instead of the list.
    QLabel *listPlaceholder() const { return m_listPlaceholder; }
    SavedQueryDetailPane *detailPane() const { return m_detail; }
    // The save sheet on show (for the editor's text, or editing a query).
    SaveQuerySheet *saveSheet() const { return m_saveSheet; }
    AlertDialog *deleteConfirmation() const { return m_deleteConfirmation; }
    // The list's section titles and, for each, its rows' query ids.
    QList<QTreeWidgetItem *> sectionItems() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeListPane();
    void libraryChanged();
    void confirmDelete();
    void setSelectedQueryID(std::optional<QUuid> id);
    void openSaveSheet(const QString &sql, std::optional<SavedQuery> existing);
    void refresh();
    void refreshList();
    void refreshListSelection();
    void fitRowHeights();
    void showRowMenu(const QPoint &position);

    AppViewModel &m_vm;
    const QString m_currentSQL;
    std::optional<QUuid> m_selectedQueryID;
    std::optional<SavedQuery> m_pendingDeleteQuery;
    qsizetype m_queryCount;
    bool m_shown = false;
    bool m_syncingSelection = false;

    QLabel *m_count = nullptr;
    QToolButton *m_saveCurrent = nullptr;
    QPushButton *m_done = nullptr;
    QLineEdit *m_filter = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_listPlaceholder = nullptr;
    SavedQueryDetailPane *m_detail = nullptr;
    QPointer<SaveQuerySheet> m_saveSheet;
    QPointer<AlertDialog> m_deleteConfirmation;
};
