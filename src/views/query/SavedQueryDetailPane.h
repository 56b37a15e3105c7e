#pragma once

#include "model/SavedQuery.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class CapsuleBadge;

// The right side of the saved-queries browser: the chosen query (its name,
// database, folder, last change and SQL, next to the editor's text) and the
// actions on it, or an empty state. It acts through its signals; the browser
// carries the actions out.
class SavedQueryDetailPane : public QWidget {
    Q_OBJECT

public:
    // currentSQL is the editor's text when the browser opened.
    explicit SavedQueryDetailPane(const QString &currentSQL, QWidget *parent = nullptr);

    void showQuery(const std::optional<SavedQuery> &query);

    QLabel *title() const { return m_title; }
    QPushButton *deleteButton() const { return m_delete; }
    CapsuleBadge *databaseChip() const { return m_database; }
    CapsuleBadge *folderChip() const { return m_folder; }
    QLabel *updated() const { return m_updated; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *openInNewTabButton() const { return m_openInNewTab; }
    QPushButton *replaceButton() const { return m_replace; }
    QPushButton *editButton() const { return m_edit; }
    QPlainTextEdit *sqlBox() const { return m_sql; }
    // Shown only for an editor text that is not blank.
    QWidget *currentEditorBox() const { return m_currentEditorBox; }
    QWidget *emptyState() const { return m_emptyState; }

    // "Updated " and the moment in the locale's short forms.
    static QString updatedText(const QDateTime &updatedAt);

signals:
    void openRequested(const SavedQuery &query, bool inNewTab);
    void replaceRequested(const SavedQuery &query);
    void editRequested(const SavedQuery &query);
    void deleteRequested(const SavedQuery &query);

private:
    QWidget *makeHeader();
    QWidget *makeBody();
    QWidget *makeBox(const QString &title, QPlainTextEdit *text);

    const QString m_currentSQL;
    std::optional<SavedQuery> m_query;

    QLabel *m_title = nullptr;
    QPushButton *m_delete = nullptr;
    QLabel *m_placeholder = nullptr;
    QWidget *m_details = nullptr;
    CapsuleBadge *m_database = nullptr;
    CapsuleBadge *m_folder = nullptr;
    QLabel *m_updated = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_openInNewTab = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_edit = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_emptyState = nullptr;
    QPlainTextEdit *m_sql = nullptr;
    QWidget *m_currentEditorBox = nullptr;
};
