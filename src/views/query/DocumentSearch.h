#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QPlainTextEdit;

// Literal search and replace in a text view's document. The search text is
// taken as it stands (no pattern characters), and matches do not overlap.
// The document's text and the match positions are read once and kept until
// the document or the search changes, so stepping through matches of a large
// script scans it once.
class DocumentSearch : public QObject {
    Q_OBJECT

public:
    explicit DocumentSearch(QPlainTextEdit &view, QObject *parent = nullptr);

    void setSearch(const QString &text, Qt::CaseSensitivity caseSensitivity);
    const QString &searchText() const { return search_; }
    // Lets go of the copy of the document's text until the next search.
    void releaseText();
    // The view shows another document: search that one from now on.
    void followDocument();

    // Select the first match at or after `position`, wrapping around to the
    // start, and scroll it into view. False, with the selection unchanged,
    // when nothing matches.
    bool selectFrom(int position);
    bool selectNext();
    bool selectPrevious();

    // Replaces the selected match, if the selection is one, and selects the
    // next match. One undo step.
    bool replaceCurrent(const QString &replacement);
    // Replaces every match in one edit of the document, undone in one step.
    // Returns the number of replacements.
    int replaceAll(const QString &replacement);

    int matchCount();
    // The position of the selected match among all of them, or none when the
    // selection is not a match.
    std::optional<int> currentMatchIndex();

private:
    const std::vector<int> &matches();
    void selectMatch(int position);

    QPlainTextEdit &view_;
    QString search_;
    Qt::CaseSensitivity caseSensitivity_ = Qt::CaseInsensitive;
    QString text_;
    std::vector<int> matches_;
    bool stale_ = true;
    QMetaObject::Connection watch_;
};
