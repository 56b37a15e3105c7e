/*
 * Flattens a snapshot of the name caches into one duplicate-free, sorted word list. Both functions
 * read nothing but their inputs, which is what lets the list be made on a worker thread.
 */
#include "views/query/QueryCompletionWords.h"

#include "model/ListOrders.h"

#include <QSet>

// An upper bound, since repeats are counted: a table "users" with cached columns "id" and "name",
// plus a selected item with "id", count as 4 but give 3 words.
qsizetype QueryCompletionInputs::nameCount() const
{
    qsizetype count = selectedItemColumns.size();
    if (!selectedDatabase)
        return count;
    count += tablesForDatabase.value(*selectedDatabase).size() + viewsForDatabase.value(*selectedDatabase).size();
    for (auto entry = cachedColumns.cbegin(); entry != cachedColumns.cend(); ++entry) {
        if (entry.key().database == *selectedDatabase)
            count += entry.value().size();
    }
    return count;
}

QStringList queryCompletionWords(const QueryCompletionInputs &inputs)
{
    QSet<QString> words;
    words.reserve(inputs.nameCount());
    const auto addAll = [&words](const QStringList &names) {
        for (const QString &name : names)
            words.insert(name);
    };
    if (inputs.selectedDatabase) {
        const QString &database = *inputs.selectedDatabase;
        addAll(inputs.tablesForDatabase.value(database));
        addAll(inputs.viewsForDatabase.value(database));
        for (auto entry = inputs.cachedColumns.cbegin(); entry != inputs.cachedColumns.cend(); ++entry) {
            if (entry.key().database == database)
                addAll(entry.value());
        }
    }
    addAll(inputs.selectedItemColumns);
    QStringList sorted(words.cbegin(), words.cend());
    // A set has no order of its own; start from a fixed one so that words
    // equal but for case come out the same way every time.
    std::sort(sorted.begin(), sorted.end());
    // The sort is stable, so "ID", put before "id" by the code-unit sort above, stays before it.
    sortStringsCaseInsensitive(sorted);
    return sorted;
}
