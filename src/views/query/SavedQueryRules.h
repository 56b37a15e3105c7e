#pragma once

#include "model/SavedQuery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// What the saved-query sheets show, worked out from the library as the view
// model holds it (in SavedQuery::listOrder). Nothing is cached: the sheets
// ask again whenever the library, the filter or the selection changes.
namespace SavedQueryRules {

// One folder section of the browser's list.
struct Section {
    QString title;  // the folder as stored, or "Ungrouped"
    QList<SavedQuery> queries;

    friend bool operator==(const Section &, const Section &) = default;
};

// The queries whose name, folder, SQL or database holds the trimmed filter
// text, ignoring case, in stored order; the whole library for a blank filter.
QList<SavedQuery> filteredQueries(const QList<SavedQuery> &library, const QString &searchText);

// The filtered queries by folder: sections by title without regard to case,
// "Ungrouped" (no folder, or a folder of that name) last; inside a section
// by name without regard to case, the newer update first.
QList<Section> sections(const QList<SavedQuery> &filtered);

// The query the detail pane shows: the selected one wherever it lies in the
// library, none when it is gone; without a selection the first filtered one.
std::optional<SavedQuery> detailQuery(const QList<SavedQuery> &library, const QString &searchText,
                                      const std::optional<QUuid> &selectedID);

// The SQL on one line (line feeds as spaces), from the start of the text
// only: enough for one list row.
QString oneLineSQL(const QString &sql);

// Whether text holds more than blanks.
bool isBlank(const QString &text);

// The folders the save sheet offers: every non-blank folder as stored, once
// each (exact text), without regard to case in order.
QStringList existingFolders(const QList<SavedQuery> &library);

// The save sheet's rules for scoping a query to a database, given the
// selected database and, in the edit mode, the query being edited.
struct Scope {
    std::optional<QString> selectedDatabase;
    std::optional<SavedQuery> existingQuery;

    // The toggle starts on when there is a database to scope to.
    bool startsOn() const;
    // The toggle can be changed while there is a database to scope to.
    bool isEnabled() const { return startsOn(); }
    // The database the saved query gets: none with the toggle off; else the
    // selected one, else the edited query's own.
    std::optional<QString> effectiveDatabase(bool scoped) const;
};

}
