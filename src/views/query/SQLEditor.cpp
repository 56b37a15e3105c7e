/*
 * Runs a plain-text SQL editor whose find bar, search and colouring hooks work on the document the
 * view currently shows. An edit arrives as contentsChange and goes through documentChanged(),
 * which reports emptiness, schedules colouring and restarts the wait for a new match count.
 * setText() and showDocument() raise applyingOutsideText_ to close that path while they swap the
 * text, then place the caret and send the reports themselves. The carets of documents that left
 * the view wait in carets_. The find bar's signals drive the search, and showCount() writes the
 * outcome back to the bar.
 */
#include "views/query/SQLEditor.h"

#include "views/common/CommandCenter.h"
#include "views/common/MenuCommand.h"
#include "views/query/DocumentSearch.h"
#include "views/query/DocumentText.h"
#include "views/query/FindReplaceBar.h"
#include "views/query/SQLEditorCoordinator.h"
#include "views/query/SQLTextSettings.h"
#include "views/query/SQLTextView.h"

#include <QPlainTextDocumentLayout>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Whitespace and line breaks do not count as text.
bool isBlankDocument(const QTextDocument &document)
{
    // An empty document still has one block with empty text, so it counts as blank. The scan ends
    // at the first visible character, so only a blank text is read through.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (std::any_of(line.begin(), line.end(), [](QChar c) { return !c.isSpace(); }))
            return false;
    }
    return true;
}

}

SQLEditor::SQLEditor(QWidget *parent)
    : QWidget(parent)
    , view_(new SQLTextView(this))
    , bar_(new FindReplaceBar(this))
    , search_(new DocumentSearch(*view_, this))
    , recount_(new QTimer(this))
{
    view_->setObjectName(QStringLiteral("sqlTextView"));
    applySQLTextSettings(*view_);
    setFocusProxy(view_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(view_, 1);

    // The view made this document itself, so it misses the connection createDocument() sets up and
    // gets it here. The captured pointer lets documentChanged() tell which document changed.
    QTextDocument *first = view_->document();
    QObject::connect(first, &QTextDocument::contentsChange, this, [this, first](int, int charsRemoved, int charsAdded) {
        documentChanged(first, charsRemoved, charsAdded);
    });
    // One caret move can raise both signals; reportSelection() drops the second because the range
    // is unchanged by then.
    QObject::connect(view_, &QPlainTextEdit::cursorPositionChanged, this, &SQLEditor::reportSelection);
    QObject::connect(view_, &QPlainTextEdit::selectionChanged, this, &SQLEditor::reportSelection);
    QObject::connect(view_, &SQLTextView::runRequested, this, &SQLEditor::runRequested);
    QObject::connect(view_, &SQLTextView::tabPressed, this, [this] {
        // Looked up at each press, so the hook may be set, replaced or cleared after construction.
        if (completeCurrentWord_)
            completeCurrentWord_();
    });

    // The Query pane stays built while another mode is shown; only an editor
    // on screen takes the command.
    CommandCenter::observe(this, MenuCommand::sqlVexelFindInQuery, [this] {
        if (isVisible())
            openFindBar(false);
    });
    CommandCenter::observe(this, MenuCommand::sqlVexelReplaceInQuery, [this] {
        if (isVisible())
            openFindBar(true);
    });

    QObject::connect(bar_, &FindReplaceBar::searchChanged, this, &SQLEditor::searchFromSelection);
    QObject::connect(bar_, &FindReplaceBar::nextRequested, this, [this] {
        search_->selectNext();
        showCount();
    });
    QObject::connect(bar_, &FindReplaceBar::previousRequested, this, [this] {
        search_->selectPrevious();
        showCount();
    });
    QObject::connect(bar_, &FindReplaceBar::replaceRequested, this, [this] {
        search_->replaceCurrent(bar_->replacement());
        showCount();
    });
    QObject::connect(bar_, &FindReplaceBar::replaceAllRequested, this, [this] {
        search_->replaceAll(bar_->replacement());
        showCount();
    });
    QObject::connect(bar_, &FindReplaceBar::closeRequested, this, &SQLEditor::closeFindBar);

    const struct {
        QKeySequence key;
        bool (DocumentSearch::*step)();
    } steps[] = {{QKeySequence(Qt::Key_F3), &DocumentSearch::selectNext},
                 {QKeySequence(Qt::SHIFT | Qt::Key_F3), &DocumentSearch::selectPrevious}};
    for (const auto &entry : steps) {
        auto *shortcut = new QShortcut(entry.key, this);
        // The keyboard focus sits in the view or the bar, both children, so the shortcut has to
        // cover them; the default context would take F3 from the whole window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The step is copied into the lambda because entry is gone once the loop ends.
        QObject::connect(shortcut, &QShortcut::activated, this, [this, step = entry.step] {
            (search_->*step)();
            showCount();
        });
    }

    // The count follows edits made while the bar is open, once typing pauses.
    recount_->setSingleShot(true);
    recount_->setInterval(200);
    QObject::connect(recount_, &QTimer::timeout, this, &SQLEditor::showCount);

    new SQLEditorCoordinator(*this);
}

void SQLEditor::setText(const QString &text, TextMode mode)
{
    QTextDocument *document = view_->document();
    // Equal text sends no reports and runs no colouring hook; only the edited state and, for a
    // fresh history, the undo stacks are cleared.
    if (text == this->text()) {
        if (mode == TextMode::freshHistory)
            document->clearUndoRedoStacks();
        document->setModified(false);
        return;
    }
    // Read before the replacement, which moves the cursor.
    const int caret = view_->textCursor().position();
    {
        // contentsChange fires during the replacement, and the flag keeps documentChanged() from
        // treating it as typing. The inner scope lowers the flag before the reports below.
        const QScopedValueRollback outside(applyingOutsideText_, true);
        if (mode == TextMode::freshHistory) {
            view_->setPlainText(text);
        } else {
            // Inserting over a full selection keeps the undo history and adds one step to it,
            // while setPlainText() above would wipe it.
            QTextCursor whole(document);
            whole.select(QTextCursor::Document);
            whole.insertText(text);
        }
    }
    document->setModified(false);
    placeCaret(caret);
    reportEmptiness();
    if (colourNow_)
        colourNow_();
}

QTextDocument *SQLEditor::createDocument(const QString &text, QObject *owner) const
{
    const QTextDocument *current = view_->document();
    auto *document = new QTextDocument(owner);
    // QPlainTextEdit accepts only documents with this layout, so it must be in place before
    // showDocument().
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setDefaultFont(current->defaultFont());
    document->setDefaultTextOption(current->defaultTextOption());
    document->setDocumentMargin(current->documentMargin());
    document->setUndoRedoEnabled(true);
    document->setPlainText(text);
    document->clearUndoRedoStacks();
    document->setModified(false);
    // Connecting needs a non-const receiver, though this method changes no member of the editor.
    auto *self = const_cast<SQLEditor *>(this);
    QObject::connect(document, &QTextDocument::contentsChange, self, [self, document](int, int charsRemoved, int charsAdded) {
        self->documentChanged(document, charsRemoved, charsAdded);
    });
    // The pointer serves only as a key here. Dropping the entry keeps a later document at the same
    // address from inheriting this caret.
    QObject::connect(document, &QObject::destroyed, self, [self, document] { self->carets_.remove(document); });
    return document;
}

void SQLEditor::showDocument(QTextDocument *document)
{
    QTextDocument *leaving = view_->document();
    if (document == leaving)
        return;
    // Saved before the switch, which gives the view a new cursor. A QTextCursor also moves along
    // with changes made to its document while off screen.
    carets_.insert(leaving, view_->textCursor());
    {
        const QScopedValueRollback outside(applyingOutsideText_, true);
        view_->setDocument(document);
    }
    // A document with no saved caret yields a null cursor and starts at position 0.
    const QTextCursor caret = carets_.take(document);
    view_->setTextCursor(caret.isNull() ? QTextCursor(document) : caret);
    search_->followDocument();
    reportEmptiness();
    reportSelection();
    emit documentShown(document);
}

QTextDocument *SQLEditor::document() const
{
    return view_->document();
}

QString SQLEditor::text() const
{
    return documentText(*view_->document());
}

bool SQLEditor::isEdited() const
{
    return view_->document()->isModified();
}

void SQLEditor::markCommitted()
{
    view_->document()->setModified(false);
}

SQLEditor::Range SQLEditor::selectedRange() const
{
    const QTextCursor cursor = view_->textCursor();
    // The start is the smaller end whichever way the user dragged: a selection between 3 and 8
    // gives location 3, length 5.
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void SQLEditor::requestFocus()
{
    QTimer::singleShot(0, this, [this] {
        QTextCursor cursor = view_->textCursor();
        cursor.movePosition(QTextCursor::End);
        view_->setTextCursor(cursor);
        view_->setFocus(Qt::OtherFocusReason);
    });
}

void SQLEditor::setCompletions(const QStringList &words)
{
    // The shared-data test is cheap and spares comparing long lists word by word when the same
    // list is passed again.
    if (words.isSharedWith(completions_) || words == completions_)
        return;
    completions_ = words;
    emit completionsChanged();
}

void SQLEditor::setColouringHooks(std::function<void()> schedule, std::function<void()> now)
{
    scheduleColouring_ = std::move(schedule);
    colourNow_ = std::move(now);
}

void SQLEditor::setCompletionHook(std::function<void()> completeCurrentWord)
{
    completeCurrentWord_ = std::move(completeCurrentWord);
}

QPlainTextEdit *SQLEditor::textView() const
{
    return view_;
}

void SQLEditor::documentChanged(const QTextDocument *document, int charsRemoved, int charsAdded)
{
    // A document off screen never changes but through its owner.
    if (document != view_->document() || applyingOutsideText_ || (charsRemoved == 0 && charsAdded == 0))
        return;
    reportEmptiness();
    if (scheduleColouring_)
        scheduleColouring_();
    // Each edit restarts the 200 ms wait, so a burst of typing is counted once, after its last
    // key.
    if (bar_->isVisible())
        recount_->start();
}

void SQLEditor::reportEmptiness()
{
    const bool isEmpty = isBlankDocument(*view_->document());
    // Before the first report the optional is empty and equals neither true nor false.
    if (lastReportedIsEmpty_ == isEmpty)
        return;
    lastReportedIsEmpty_ = isEmpty;
    emit emptinessChanged(isEmpty);
}

void SQLEditor::reportSelection()
{
    const Range range = selectedRange();
    if (range == lastSelection_)
        return;
    lastSelection_ = range;
    emit selectedRangeChanged(range);
}

void SQLEditor::placeCaret(int position)
{
    const QTextDocument *document = view_->document();
    // characterCount() includes the closing paragraph separator, so "SELECT" counts 7 and its last
    // caret position is 6; a caret of 10 ends up there.
    position = std::clamp(position, 0, document->characterCount() - 1);
    // Never inside a surrogate pair or a combined character.
    const QTextBlock block = document->findBlock(position);
    const QString line = block.text();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    graphemes.setPosition(position - block.position());
    if (!graphemes.isAtBoundary())
        position = block.position() + int(graphemes.toPreviousBoundary());

    QTextCursor cursor(view_->document());
    cursor.setPosition(position);
    view_->setTextCursor(cursor);
}

void SQLEditor::openFindBar(bool replaceMode)
{
    const QString selected = view_->textCursor().selectedText();
    // selectedText() marks line breaks with these separators instead of "\n". A selection across
    // lines is not offered as search text.
    const bool oneLine = !selected.contains(QChar::ParagraphSeparator) && !selected.contains(QChar::LineSeparator);
    bar_->open(replaceMode, oneLine ? selected : QString());
    showCount();
}

void SQLEditor::closeFindBar()
{
    bar_->hide();
    // A recount still waiting would otherwise hand the search its text again after releaseText().
    recount_->stop();
    search_->releaseText();
    view_->setFocus(Qt::OtherFocusReason);
}

void SQLEditor::searchFromSelection()
{
    search_->setSearch(bar_->searchText(), bar_->caseSensitivity());
    // Incremental: extending the search text keeps the match where it is.
    search_->selectFrom(view_->textCursor().selectionStart());
    showCount();
}

void SQLEditor::showCount()
{
    search_->setSearch(bar_->searchText(), bar_->caseSensitivity());
    if (search_->searchText().isEmpty()) {
        bar_->setCount(QString());
        return;
    }
    const std::optional<int> current = search_->currentMatchIndex();
    // The index counts from zero, so index 2 among 5 matches reads "3 of 5"; with no current match
    // it reads "0 of 5".
    bar_->setCount(QStringLiteral("%1 of %2").arg(current ? *current + 1 : 0).arg(search_->matchCount()));
}
