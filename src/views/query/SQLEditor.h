#pragma once

#include <QHash>
#include <QStringList>
#include <QTextCursor>
#include <QWidget>

#include <functional>
#include <optional>

class DocumentSearch;
class FindReplaceBar;
class QPlainTextEdit;
class QTextDocument;
class QTimer;
class SQLTextView;

// The SQL text editor of the Query mode: a plain-text editor with undo, the
// find and replace bar above it, Ctrl+Return to run and Tab to complete.
//
// The document is the live text: typing changes nothing outside the editor,
// and the host reads text() only when it commits it. Outside text comes in
// through setText(), which always replaces the document.
//
// Colouring and completion plug in through hooks, which SQLEditorCoordinator
// takes at construction. A colourer works through layout formats, never
// through cursor edits, which would count as the user's edits.
class SQLEditor : public QWidget {
    Q_OBJECT

public:
    // Whether outside text continues the document the user is editing (the
    // replacement is one undo step) or starts a new history.
    enum class TextMode { sameDocument, freshHistory };

    // A selection in UTF-16 units of text(), which are cursor positions.
    struct Range {
        int location = 0;
        int length = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };

    explicit SQLEditor(QWidget *parent = nullptr);

    // Replaces the document with `text` and clears the edited state. The caret
    // keeps its position, moved back to the end when the text is shorter.
    // Then the emptiness report and the colour-now hook follow. Text equal to
    // the document's leaves it, the caret and the colouring alone.
    void setText(const QString &text, TextMode mode);
    // A document of this editor's looks holding `text`, with an empty undo
    // history and not edited, owned by `owner`. A host that shows several
    // texts keeps one each and swaps them with showDocument(), so that every
    // text keeps its own undo history, caret and layout.
    QTextDocument *createDocument(const QString &text, QObject *owner) const;
    // Shows `document` (made by createDocument) in place of the current one,
    // with the caret where it was last left in it. The emptiness report and
    // documentShown follow. The document that leaves stays with its owner.
    void showDocument(QTextDocument *document);
    QTextDocument *document() const;

    // The exact text, line breaks written as "\n".
    QString text() const;
    // Whether the user changed the text since the last setText() or
    // markCommitted(); undoing back to that point makes it false again.
    bool isEdited() const;
    void markCommitted();

    Range selectedRange() const;

    // On the next turn of the event loop, puts the caret at the end of the
    // text and gives the editor the keyboard focus. Each call acts once.
    void requestFocus();

    // The words Tab completes from (table, view and column names).
    void setCompletions(const QStringList &words);
    const QStringList &completions() const { return completions_; }

    // `schedule` runs after every edit made in the editor (typing, pasting,
    // undo, replacing) and should defer its work; `now` runs after outside
    // text replaced the document.
    void setColouringHooks(std::function<void()> schedule, std::function<void()> now);
    // Runs for a plain Tab, which never types a tab character.
    void setCompletionHook(std::function<void()> completeCurrentWord);

    // The text view, for the colouring and the completion.
    QPlainTextEdit *textView() const;
    FindReplaceBar *findReplaceBar() const { return bar_; }

signals:
    // Whether the text holds anything besides whitespace and line breaks. The
    // first report always goes out, later ones only on a change.
    void emptinessChanged(bool isEmpty);
    void selectedRangeChanged(SQLEditor::Range range);
    void runRequested();
    // Another document is on show; colouring attaches to it here.
    void documentShown(QTextDocument *document);
    void completionsChanged();

private:
    void documentChanged(const QTextDocument *document, int charsRemoved, int charsAdded);
    void reportEmptiness();
    void reportSelection();
    void placeCaret(int position);
    void openFindBar(bool replaceMode);
    void closeFindBar();
    void searchFromSelection();
    void showCount();

    SQLTextView *view_;
    FindReplaceBar *bar_;
    DocumentSearch *search_;
    QTimer *recount_;
    QStringList completions_;
    QHash<const QTextDocument *, QTextCursor> carets_;
    std::function<void()> scheduleColouring_;
    std::function<void()> colourNow_;
    std::function<void()> completeCurrentWord_;
    std::optional<bool> lastReportedIsEmpty_;
    Range lastSelection_;
    bool applyingOutsideText_ = false;
};
