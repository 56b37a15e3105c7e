/*
 * Pure functions over the library: filteredQueries narrows it, sections groups and sorts the
 * result, and detailQuery picks one record using the same filter. The remaining functions prepare
 * text, folder names and the database choice for the sheets. They work on copies and leave the
 * library as it was.
 */
#include "views/query/SavedQueryRules.h"

#include "model/TextComparison.h"
#include "views/common/ListSelectionRules.h"

#include <algorithm>

namespace {

const QString ungrouped = QStringLiteral("Ungrouped");

// A row shows one line of a few hundred characters at most.
constexpr qsizetype oneLineLength = 300;

using ListSelectionRules::matchesFilter;

}

QList<SavedQuery> SavedQueryRules::filteredQueries(const QList<SavedQuery> &library, const QString &searchText)
{
    const QString query = searchText.trimmed();
    if (query.isEmpty())
        return library;
    QList<SavedQuery> kept;
    for (const SavedQuery &saved : library) {
        // Each field is tested on its own against the whole filter text, and one match is enough.
        if (matchesFilter(saved.name, query) || matchesFilter(saved.group, query) || matchesFilter(saved.sql, query)
            || (saved.database && matchesFilter(*saved.database, query)))
            kept.append(saved);
    }
    return kept;
}

QList<SavedQueryRules::Section> SavedQueryRules::sections(const QList<SavedQuery> &filtered)
{
    QList<Section> result;
    for (const SavedQuery &query : filtered) {
        // Titles are compared exactly, so "Reports" and "reports" form two sections.
        const QString title = query.group.isEmpty() ? ungrouped : query.group;
        auto section = std::find_if(result.begin(), result.end(), [&title](const Section &s) { return s.title == title; });
        if (section == result.end())
            result.append(Section{title, {query}});
        else
            section->queries.append(query);
    }
    std::stable_sort(result.begin(), result.end(), [](const Section &a, const Section &b) {
        // Testing a first makes the result false when both sides are "Ungrouped", as a strict
        // ordering requires.
        if (a.title == ungrouped)
            return false;
        if (b.title == ungrouped)
            return true;
        return localizedCaseInsensitiveCompare(a.title, b.title) < 0;
    });
    for (Section &section : result) {
        // Two queries named "Daily", updated at 9:00 and 10:00, come out with the 10:00 one first;
        // equal times keep their incoming order.
        std::stable_sort(section.queries.begin(), section.queries.end(), [](const SavedQuery &a, const SavedQuery &b) {
            if (const int names = localizedCaseInsensitiveCompare(a.name, b.name); names != 0)
                return names < 0;
            return a.updatedAt > b.updatedAt;
        });
    }
    return result;
}

std::optional<SavedQuery> SavedQueryRules::detailQuery(const QList<SavedQuery> &library, const QString &searchText,
                                                       const std::optional<QUuid> &selectedID)
{
    return ListSelectionRules::shownRecord(library, filteredQueries(library, searchText), selectedID);
}

QString SavedQueryRules::oneLineSQL(const QString &sql)
{
    // Cutting first means that a huge text costs no more than 300 characters of work. Each line
    // feed becomes one space, so the length stays within the limit.
    return sql.left(oneLineLength).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

bool SavedQueryRules::isBlank(const QString &text)
{
    // Empty text counts as blank too, since all_of is true for an empty range.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

QStringList SavedQueryRules::existingFolders(const QList<SavedQuery> &library)
{
    QStringList folders;
    for (const SavedQuery &query : library) {
        if (!isBlank(query.group) && !folders.contains(query.group))
            folders.append(query.group);
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](const QString &a, const QString &b) { return localizedCaseInsensitiveCompare(a, b) < 0; });
    return folders;
}

bool SavedQueryRules::Scope::startsOn() const
{
    // False exactly when effectiveDatabase(true) would return nothing.
    return selectedDatabase.has_value() || (existingQuery && existingQuery->database.has_value());
}

std::optional<QString> SavedQueryRules::Scope::effectiveDatabase(bool scoped) const
{
    if (!scoped)
        return std::nullopt;
    // The selection wins over the stored value: editing a query of "archive" with "sales" selected
    // gives "sales", and with nothing selected it stays "archive".
    if (selectedDatabase)
        return selectedDatabase;
    if (existingQuery)
        return existingQuery->database;
    return std::nullopt;
}
