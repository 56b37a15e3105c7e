/*
 * Finds the word at a caret, the words that complete it and the prefix those words share. The
 * index is prepared once: exact duplicates are dropped and the case-folded forms sorted, so that a
 * lookup is a binary search followed by a short walk. Only the words found are then put into
 * collation order.
 */
#include "views/query/SQLCompletion.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace {

bool isWordUnit(QChar c)
{
    if (c.isSurrogate())
        return false;
    return c.isLetterOrNumber() || c.isMark() || c == u'_' || c == u'`';
}

}

// Grows the range from the caret both ways. In "db.tab" with the caret at 6 it stops at the dot
// and gives start 3, length 3.
std::optional<CompletionWordRange> completionWordRange(QStringView text, qsizetype caret)
{
    if (caret < 0 || caret > text.size())
        return std::nullopt;
    qsizetype start = caret;
    while (start > 0 && isWordUnit(text[start - 1]))
        --start;
    qsizetype end = caret;
    while (end < text.size() && isWordUnit(text[end]))
        ++end;
    if (start >= end)
        return std::nullopt;
    return CompletionWordRange{start, end - start};
}

std::optional<QString> commonCompletionPrefix(const QStringList &words)
{
    if (words.isEmpty() || words.first().isEmpty())
        return std::nullopt;
    QString prefix = words.first();
    // Shortens the prefix until each word in turn begins with it: "SELECT" and "session" leave
    // "SE". An empty later word uses it up, which gives none.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString word = words[i].toLower();
        while (!word.startsWith(prefix.toLower())) {
            prefix.chop(1);
            if (prefix.isEmpty())
                return std::nullopt;
        }
    }
    return prefix;
}

CompletionIndex::CompletionIndex(const QStringList &words)
    : m_source(words)
{
    QSet<QString> seen;
    seen.reserve(words.size());
    for (const QString &word : words) {
        // Compared exactly, so "id" and "ID" are both kept.
        if (seen.contains(word))
            continue;
        seen.insert(word);
        m_folded.emplace_back(word.toCaseFolded(), int(m_unique.size()));
        m_unique.append(word);
    }
    std::sort(m_folded.begin(), m_folded.end());
}

QStringList CompletionIndex::matching(const QString &prefix) const
{
    const QString folded = prefix.trimmed().toCaseFolded();
    if (folded.isEmpty())
        return {};
    // Words with a common beginning lie side by side in the sorted index, so the walk can end at
    // the first one that does not match.
    auto it = std::lower_bound(m_folded.cbegin(), m_folded.cend(), folded,
                               [](const std::pair<QString, int> &entry, const QString &key) { return entry.first < key; });
    std::vector<int> found;
    for (; it != m_folded.cend() && it->first.startsWith(folded); ++it)
        found.push_back(it->second);
    // Back to list order, which the stable sort below then keeps for words the collator finds
    // equal.
    std::sort(found.begin(), found.end());

    // Only the matches meet the collator, each through its sort key once.
    // Keys of case-folded words: the C locale's keys would mind case.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, int>> keyed;
    keyed.reserve(found.size());
    for (const int index : found)
        keyed.emplace_back(collator.sortKey(m_unique[index].toCaseFolded()), index);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QStringList matches;
    matches.reserve(qsizetype(keyed.size()));
    for (const auto &entry : keyed)
        matches.append(m_unique[entry.second]);
    return matches;
}
