#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class AppViewModel;
class QTextDocument;
class SQLEditor;

// Keeps the SQL editor and the view model's query tabs one truth.
//
// Each query tab gets its own document for the life of the view, so that undo
// never carries text from one tab into another and switching tabs re-lays out
// nothing. Keystrokes stay in the document; commit() writes the shown tab's
// text only when the user edited it, so a text never edited is never written
// back (a stored CR LF stays byte-exact). sync() follows the view model: when
// another tab is selected, the edited text of the tab on show is first written
// into that tab by id; when the shown tab's stored text changes from outside
// (a history entry loaded into it, say), the editor takes the new text as one
// undoable step.
class QueryEditorTextSync : public QObject {
    Q_OBJECT

public:
    QueryEditorTextSync(AppViewModel &vm, SQLEditor &editor, QObject *parent = nullptr);

    void commit();
    // Shows the selected tab's text (none: an empty editor).
    void sync();
    std::optional<QUuid> shownTabID() const { return shown_; }

private:
    struct TabDocument {
        QTextDocument *document = nullptr;
        QString syncedText;  // what the tab held when the view last loaded or wrote it
    };

    void show(const std::optional<QUuid> &id, const QString &storedText);
    void dropClosedTabs();

    QPointer<AppViewModel> vm_;
    SQLEditor &editor_;
    QHash<QUuid, TabDocument> documents_;
    QTextDocument *noTab_ = nullptr;
    std::optional<QUuid> shown_;
    bool syncing_ = false;
};
