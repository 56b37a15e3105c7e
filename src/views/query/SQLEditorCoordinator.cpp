/*
 * Links a SQL editor to the colouring of its document and to word completion. The constructor
 * installs hooks, signals and an event filter. Tab completion and the list both find the word
 * around the caret and ask matchingCompletions for candidates, and a choice from either ends in
 * replaceWord. The candidates come from an index that is swapped as a whole, at once for short
 * word lists and from a background build for long ones. Until the index fits the editor's current
 * words, a plain walk over the words answers instead.
 */
#include "views/query/SQLEditorCoordinator.h"

#include "views/query/SQLDocumentColouring.h"
#include "views/query/SQLEditor.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QCompleter>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QStringListModel>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Word lists up to this size are indexed on the spot.
constexpr qsizetype indexOnTheSpotLimit = 20'000;

// Strips whole runs of backticks at both ends, not just one pair; those inside stay. A word of
// backticks only comes out empty, which callers treat as nothing to complete.
QString withoutOuterBackticks(QStringView word)
{
    while (word.startsWith(u'`'))
        word = word.sliced(1);
    while (word.endsWith(u'`'))
        word.chop(1);
    return word.toString();
}

}

SQLEditorCoordinator::SQLEditorCoordinator(SQLEditor &editor)
    : QObject(&editor)
    , m_editor(editor)
    , m_completer(new QCompleter(this))
    , m_matches(new QStringListModel(this))
    , m_index(std::make_shared<CompletionIndex>())
{
    QPlainTextEdit *view = editor.textView();
    // The hooks look the colouring up when they are called, so they act on the document shown
    // then, not on the one shown now.
    editor.setColouringHooks([this] { colouring().schedule(); }, [this] { colouring().colourNow(); });
    editor.setCompletionHook([this] { completeCurrentWord(); });
    view->installEventFilter(this);

    m_completer->setModel(m_matches);
    m_completer->setModelSorting(QCompleter::UnsortedModel);
    // The model holds just the matches, already in order, so the popup has to show all its rows
    // without filtering them a second time.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setWidget(view);
    // Before the completer's own filter: the completer would hand Return and
    // Tab to the text view first, which types or completes with them.
    m_completer->popup()->installEventFilter(this);

    auto *listShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), view);
    listShortcut->setContext(Qt::WidgetShortcut);
    QObject::connect(listShortcut, &QShortcut::activated, this, [this] { showCompletionList(); });

    QObject::connect(&editor, &SQLEditor::completionsChanged, this, &SQLEditorCoordinator::indexCompletions);
    // A query tab's document comes with its text: coloured on first show,
    // and again only if it changed while another was shown.
    QObject::connect(&editor, &SQLEditor::documentShown, this, [this] { colouring().colourUnlessCurrent(); });
    // Words the editor held before the connection above was made raise no signal here, so they are
    // indexed once by hand.
    indexCompletions();
}

// Looked up by document on each call, so nothing goes stale when the editor shows another one. The
// palette branch of eventFilter calls this for its side effects and drops the result.
SQLDocumentColouring &SQLEditorCoordinator::colouring() const
{
    QPlainTextEdit *view = m_editor.textView();
    SQLDocumentColouring &colouring = SQLDocumentColouring::of(*view->document());
    colouring.setView(view);
    return colouring;
}

QStringList SQLEditorCoordinator::matchingCompletions(const QString &prefix) const
{
    if (completionsIndexed())
        return m_index->matching(prefix);
    // The index of the newest words is still being built: a walk finds
    // their candidates meanwhile.
    const QString trimmed = prefix.trimmed();
    // Only the hits of the walk go into a throwaway index, which stays small, and its matching()
    // gives the final result, as it does on the indexed path.
    QStringList candidates;
    for (const QString &word : m_editor.completions()) {
        if (word.startsWith(trimmed, Qt::CaseInsensitive))
            candidates.append(word);
    }
    return CompletionIndex(candidates).matching(prefix);
}

bool SQLEditorCoordinator::completeCurrentWord()
{
    const QPlainTextEdit *view = m_editor.textView();
    const QTextCursor cursor = view->textCursor();
    if (cursor.hasSelection())
        return false;
    const QTextBlock block = cursor.block();
    const std::optional<CompletionWordRange> range = completionWordRange(block.text(), cursor.positionInBlock());
    if (!range)
        return false;
    const QStringView word = QStringView(block.text()).mid(range->start, range->length);
    const QString stripped = withoutOuterBackticks(word);
    if (stripped.isEmpty())
        return false;
    const QStringList matches = matchingCompletions(stripped);
    if (matches.isEmpty())
        return false;
    // In order of preference: the only match, a match that differs from the typed word in case at
    // most, the matches' common prefix if it adds something, and last the list for the user to
    // choose from.
    QString replacement;
    if (matches.size() == 1) {
        replacement = matches.first();
    } else if (const auto exact = std::find_if(matches.cbegin(), matches.cend(),
                                               [&stripped](const QString &match) {
                                                   return match.compare(stripped, Qt::CaseInsensitive) == 0;
                                               });
               exact != matches.cend()) {
        // With "order" typed and both ORDER and ORDER_ID matching, the word becomes ORDER and no
        // list opens.
        replacement = *exact;
    } else if (const std::optional<QString> common = commonCompletionPrefix(matches);
               common && common->size() > stripped.size()) {
        // With "us" typed and the common prefix "user", 4 > 2, so the word grows. If the next Tab
        // again finds "user", 4 is not above 4 and the list opens.
        replacement = *common;
    } else {
        return showCompletionList();
    }
    replaceWord(replacement);
    return true;
}

bool SQLEditorCoordinator::showCompletionList()
{
    QPlainTextEdit *view = m_editor.textView();
    const QTextCursor cursor = view->textCursor();
    const std::optional<CompletionWordRange> range =
        completionWordRange(cursor.block().text(), cursor.positionInBlock());
    if (!range)
        return false;
    const QString stripped = withoutOuterBackticks(QStringView(cursor.block().text()).mid(range->start, range->length));
    const QStringList matches = stripped.isEmpty() ? QStringList() : matchingCompletions(stripped);
    if (matches.isEmpty())
        return false;
    m_matches->setStringList(matches);
    QRect at = view->cursorRect();
    // Measured after the model is filled, since the width comes from the rows: a widest row of 300
    // gives 324, and up to 216 the minimum of 240 holds.
    at.setWidth(std::max(240, m_completer->popup()->sizeHintForColumn(0) + 24));
    m_completer->complete(at);
    m_completer->popup()->setCurrentIndex(m_matches->index(0, 0));
    return true;
}

// Finds the word's range again instead of taking it from the caller: the text can change while the
// list is open. Without a word at the caret nothing is replaced.
void SQLEditorCoordinator::replaceWord(const QString &completion)
{
    QPlainTextEdit *view = m_editor.textView();
    QTextCursor cursor = view->textCursor();
    const QTextBlock block = cursor.block();
    const std::optional<CompletionWordRange> range = completionWordRange(block.text(), cursor.positionInBlock());
    if (!range)
        return;
    // The completion replaces the whole range, so an opening backtick has to be put back: `us with
    // the match users becomes `users.
    const bool backticked = block.text().at(range->start) == u'`';
    cursor.setPosition(block.position() + int(range->start));
    cursor.setPosition(block.position() + int(range->start + range->length), QTextCursor::KeepAnchor);
    // Typed like any edit: one undo step, and the editor's edit handling follows.
    cursor.insertText(backticked ? u'`' + completion : completion);
    // The cursor is a copy, so the view's own caret moves behind the inserted text only through
    // this call.
    view->setTextCursor(cursor);
}

void SQLEditorCoordinator::indexCompletions()
{
    const QStringList words = m_editor.completions();
    // Raised before either path, so a build still running for older words is dropped even when the
    // new list is indexed on the spot.
    const quint64 generation = ++m_indexGeneration;
    if (words.size() <= indexOnTheSpotLimit) {
        m_index = std::make_shared<CompletionIndex>(words);
        return;
    }
    QPointer<SQLEditorCoordinator> self(this);
    // The build uses its own copy of the words and touches no member. The continuation runs in
    // this object's thread, so m_index needs no lock. If build 5 ends after build 6 was started, 5
    // differs from the current generation and its index is discarded.
    QtConcurrent::run([words] { return std::make_shared<const CompletionIndex>(words); })
        .then(this, [self, generation](std::shared_ptr<const CompletionIndex> index) {
            if (self && generation == self->m_indexGeneration)
                self->m_index = std::move(index);
        });
}

// Serves both the view and the popup. Qt runs the filter installed last first, so the keys handled
// here never reach the completer: true swallows an event, false lets it go on.
bool SQLEditorCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor.textView() && event->type() == QEvent::PaletteChange) {
        colouring();
        return false;
    }
    if (watched != m_completer->popup() || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab: {
        const QModelIndex current = m_completer->popup()->currentIndex();
        m_completer->popup()->hide();
        if (current.isValid())
            replaceWord(current.data().toString());
        // Swallowed even when no row was current, so Return only closes the list and types no line
        // break.
        return true;
    }
    case Qt::Key_Escape:
    case Qt::Key_Backtab:
        m_completer->popup()->hide();
        return true;
    // The completer handles the rest: it moves through the list with the arrow keys and hands
    // typed text to the view.
    default:
        return false;
    }
}
