#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// A word of the text around a caret, in UTF-16 units.
struct CompletionWordRange {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const CompletionWordRange &, const CompletionWordRange &) = default;
};

// The word around the caret: letters, marks, digits, "_" and the backtick on
// both sides of it, stopping at a surrogate half. None when the caret lies
// beyond the text or touches no word character.
std::optional<CompletionWordRange> completionWordRange(QStringView text, qsizetype caret);

// The prefix the words share ignoring case, in the first word's letter case;
// none for no words, an empty first word or nothing shared.
std::optional<QString> commonCompletionPrefix(const QStringList &words);

// The completion words indexed by their case-folded form, so a prefix finds
// its matches without a walk over every word. Building it may run on any
// thread; a built index is only read.
class CompletionIndex {
public:
    CompletionIndex() = default;
    explicit CompletionIndex(const QStringList &words);

    // The words the list was built from.
    const QStringList &words() const { return m_source; }
    // The words that begin with the trimmed prefix, ignoring case, without
    // duplicates, sorted by the user's collation ignoring case; words equal
    // under it keep their order in the list. None for a blank prefix.
    QStringList matching(const QString &prefix) const;

private:
    QStringList m_source;
    QStringList m_unique;  // first occurrences, in list order
    std::vector<std::pair<QString, int>> m_folded;  // case-folded word, index in m_unique; sorted
};
