#pragma once

#include "model/QueryHistoryEntry.h"
#include "views/common/AlertDialog.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class AppViewModel;
class CapsuleBadge;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The sheet of the queries a workspace tab ran lately: the filterable list of
// the app-wide history on the left, the whole text of the chosen entry on the
// right. An entry opens into the current query tab or a new one; one entry is
// deleted after a confirmation, Clear All empties the history at once.
//
// It keeps only view state: every list is worked out afresh from the view
// model's history whenever that changes. Build one per presentation. Done,
// Escape and Ctrl+Escape close it; so does the end of an open.
class QueryHistoryView : public QDialog {
    Q_OBJECT

public:
    explicit QueryHistoryView(AppViewModel &vm, QWidget *parent = nullptr);
    ~QueryHistoryView() override;

    // View state.
    QString searchText() const;
    std::optional<QUuid> selectedEntryID() const { return m_selectedEntryID; }
    std::optional<QueryHistoryEntry> pendingDeleteEntry() const { return m_pendingDeleteEntry; }
    // The entry the preview shows and the header buttons open.
    std::optional<QueryHistoryEntry> selectedEntry() const;

    // What the controls do. openEntry loads the entry on the main thread and
    // closes the sheet when done; the sheet may be closed meanwhile.
    void openEntry(const QueryHistoryEntry &entry, bool inNewTab);
    // Asks to delete the entry (the confirmation opens).
    void requestDelete(const QueryHistoryEntry &entry);
    void clearAll();
    // The context menu of the row showing entry, built for the caller to show.
    QMenu *rowMenu(const QueryHistoryEntry &entry, QWidget *parent);

    QLabel *countLabel() const { return m_count; }
    QPushButton *clearAllButton() const { return m_clearAll; }
    QPushButton *doneButton() const { return m_done; }
    QLineEdit *filterField() const { return m_filter; }
    QListWidget *list() const { return m_list; }
    // "No history yet" or "No matching history", shown instead of the list.
    QLabel *listPlaceholder() const { return m_listPlaceholder; }
    QLabel *previewTitle() const { return m_previewTitle; }
    QPushButton *openHereButton() const { return m_openHere; }
    QPushButton *openInNewTabButton() const { return m_openInNewTab; }
    // "Select a history entry", shown instead of the statement.
    QWidget *previewEmptyState() const { return m_previewEmpty; }
    CapsuleBadge *previewDatabase() const { return m_previewDatabase; }
    QLabel *previewAge() const { return m_previewAge; }
    QPlainTextEdit *statement() const { return m_statement; }
    AlertDialog *deleteConfirmation() const { return m_deleteConfirmation; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeListPane();
    QWidget *makePreviewPane();
    QWidget *makePreviewEmptyState(QWidget *parent);
    void historyChanged();
    void selectFirstEntryIfNone();
    void confirmDelete();
    void setSelectedEntryID(std::optional<QUuid> id);
    void refresh();
    void refreshList();
    void refreshListSelection();
    void refreshPreview();
    void fitRowHeights();
    void showRowMenu(const QPoint &position);

    AppViewModel &m_vm;
    std::optional<QUuid> m_selectedEntryID;
    std::optional<QueryHistoryEntry> m_pendingDeleteEntry;
    qsizetype m_entryCount;
    bool m_shown = false;
    // Set while the list's selection is changed to follow m_selectedEntryID.
    bool m_syncingSelection = false;
    // What the statement box holds, so an unchanged entry is not laid out again.
    std::optional<QUuid> m_statementEntryID;
    QString m_statementSQL;

    QLabel *m_count = nullptr;
    QPushButton *m_clearAll = nullptr;
    QPushButton *m_done = nullptr;
    QLineEdit *m_filter = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_listPlaceholder = nullptr;
    QLabel *m_previewTitle = nullptr;
    QPushButton *m_openHere = nullptr;
    QPushButton *m_openInNewTab = nullptr;
    QStackedWidget *m_previewStack = nullptr;
    QWidget *m_previewEmpty = nullptr;
    CapsuleBadge *m_previewDatabase = nullptr;
    QLabel *m_previewAge = nullptr;
    QPlainTextEdit *m_statement = nullptr;
    QPointer<AlertDialog> m_deleteConfirmation;
};
