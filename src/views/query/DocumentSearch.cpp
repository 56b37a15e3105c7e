/*
 * Finds literal matches in a text view and moves the view's selection between them. Everything
 * starts from matches(), which rescans only when stale_ is set by a document change, a new search
 * or releaseText. Match positions double as cursor positions, so they can be selected directly,
 * and they are sorted, so each step is a binary search.
 */
#include "views/query/DocumentSearch.h"

#include "views/query/DocumentText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

DocumentSearch::DocumentSearch(QPlainTextEdit &view, QObject *parent)
    : QObject(parent)
    , view_(view)
{
    followDocument();
}

void DocumentSearch::followDocument()
{
    // The old document's connection goes first, or its edits would keep marking this search stale.
    QObject::disconnect(watch_);
    watch_ = QObject::connect(view_.document(), &QTextDocument::contentsChange, this, [this] { stale_ = true; });
    releaseText();
}

void DocumentSearch::setSearch(const QString &text, Qt::CaseSensitivity caseSensitivity)
{
    if (text == search_ && caseSensitivity == caseSensitivity_)
        return;
    search_ = text;
    caseSensitivity_ = caseSensitivity;
    stale_ = true;
}

void DocumentSearch::releaseText()
{
    text_ = QString();
    matches_ = {};
    stale_ = true;
}

const std::vector<int> &DocumentSearch::matches()
{
    if (!stale_)
        return matches_;
    matches_.clear();
    text_ = search_.isEmpty() ? QString() : documentText(*view_.document());
    // Each search resumes after the whole previous match, so "aa" in "aaaa" gives 0 and 2, not 1.
    // An empty search text must stop the loop, since it matches everywhere and would never
    // advance.
    for (qsizetype at = text_.indexOf(search_, 0, caseSensitivity_); !search_.isEmpty() && at >= 0;
         at = text_.indexOf(search_, at + search_.size(), caseSensitivity_))
        matches_.push_back(int(at));
    stale_ = false;
    return matches_;
}

bool DocumentSearch::selectFrom(int position)
{
    const std::vector<int> &found = matches();
    if (found.empty())
        return false;
    // With matches at 3 and 10, position 5 selects 10, and position 11 wraps around to 3.
    const auto next = std::lower_bound(found.begin(), found.end(), position);
    selectMatch(next == found.end() ? found.front() : *next);
    return true;
}

bool DocumentSearch::selectNext()
{
    return selectFrom(view_.textCursor().selectionEnd());
}

bool DocumentSearch::selectPrevious()
{
    const std::vector<int> &found = matches();
    if (found.empty())
        return false;
    // Finds the first match that does not start before the selection; the one ahead of it is the
    // previous. With matches at 2, 8 and 14, a selection at 8 goes to 2, and one at 2 wraps to 14.
    const auto before = std::lower_bound(found.begin(), found.end(), view_.textCursor().selectionStart());
    selectMatch(before == found.begin() ? found.back() : *std::prev(before));
    return true;
}

std::optional<int> DocumentSearch::currentMatchIndex()
{
    const std::vector<int> &found = matches();
    const QTextCursor cursor = view_.textCursor();
    // A selection counts as a match when its length and start both fit. An empty search has no
    // matches, so a bare caret of length 0 is not taken for one.
    if (found.empty() || cursor.selectionEnd() - cursor.selectionStart() != search_.size())
        return std::nullopt;
    const auto at = std::lower_bound(found.begin(), found.end(), cursor.selectionStart());
    if (at == found.end() || *at != cursor.selectionStart())
        return std::nullopt;
    return int(at - found.begin());
}

int DocumentSearch::matchCount()
{
    return int(matches().size());
}

bool DocumentSearch::replaceCurrent(const QString &replacement)
{
    // With no match selected nothing is replaced; this call only moves to the next match, and its
    // result says whether there was one.
    if (!currentMatchIndex())
        return selectNext();
    QTextCursor cursor = view_.textCursor();
    cursor.insertText(replacement);
    view_.setTextCursor(cursor);
    // From the end of the replacement, so a replacement that contains the
    // search text is not found again.
    selectFrom(cursor.position());
    return true;
}

int DocumentSearch::replaceAll(const QString &replacement)
{
    const std::vector<int> &found = matches();
    if (found.empty())
        return 0;
    const int length = int(search_.size());

    // The caret keeps its place in the text around it.
    int caret = view_.textCursor().selectionStart();
    int caretShift = 0;
    // Matches wholly before the caret shift it; a match around it pulls it back to the match's
    // start. Replacing "ab" with "xyz" at 0 and 5 with the caret at 6 gives shift 1 and caret 5,
    // so it ends at 6, where the second replacement begins.
    for (const int at : found) {
        if (at + length <= caret)
            caretShift += int(replacement.size()) - length;
        else if (at < caret)
            caret = at;
    }
    caret += caretShift;
    // Counted before the edit, because found refers to matches_, which a new scan after the change
    // would refill.
    const int count = int(found.size());

    // One edit block: one change of the document and one undo step. From the
    // last match back, so the positions still to come stay valid.
    QTextCursor edit(view_.document());
    edit.beginEditBlock();
    for (auto at = found.rbegin(); at != found.rend(); ++at) {
        edit.setPosition(*at);
        edit.setPosition(*at + length, QTextCursor::KeepAnchor);
        edit.insertText(replacement);
    }
    edit.endEditBlock();

    QTextCursor placed(view_.document());
    placed.setPosition(caret);
    view_.setTextCursor(placed);
    return count;
}

void DocumentSearch::selectMatch(int position)
{
    QTextCursor cursor(view_.document());
    cursor.setPosition(position);
    // The anchor stays at the start and the caret lands at the end.
    cursor.setPosition(position + int(search_.size()), QTextCursor::KeepAnchor);
    view_.setTextCursor(cursor);
    view_.ensureCursorVisible();
}
