#pragma once

#include "views/query/SQLCompletion.h"

#include "views/query/SQLEditor.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QCompleter;
class QStringListModel;
class SQLDocumentColouring;

// Colouring and word completion of one SQLEditor, through the editor's hooks:
// the colouring of whatever document the editor shows, Tab completion of the
// word around the caret from the editor's completion words, and the
// completion list (Ctrl+Space, or Tab when no single completion is clear).
class SQLEditorCoordinator : public QObject {
    Q_OBJECT

public:
    // Installs itself as the editor's colouring and completion hooks; lives
    // as the editor's child.
    explicit SQLEditorCoordinator(SQLEditor &editor);

    // The colouring of the document the editor shows now.
    SQLDocumentColouring &colouring() const;

    // Replaces the word around the caret by its completion, or opens the
    // completion list; true when it did either. Nothing happens with a
    // selection, outside a word, for a word of backticks only or without a
    // match.
    bool completeCurrentWord();
    // The completion words that begin with the prefix, in order.
    QStringList matchingCompletions(const QString &prefix) const;
    // Opens the completion list for the word around the caret; false when it
    // has no match.
    bool showCompletionList();

    QCompleter *completer() const { return m_completer; }
    // Whether the index of the editor's current words is built.
    bool completionsIndexed() const { return m_index->words().isSharedWith(m_editor.completions()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void indexCompletions();
    void replaceWord(const QString &replacement);

    SQLEditor &m_editor;
    QCompleter *m_completer;
    QStringListModel *m_matches;
    std::shared_ptr<const CompletionIndex> m_index;
    // Raised by each change of the words, so an index built for older words
    // is dropped.
    quint64 m_indexGeneration = 0;
};
