/*
 * Works out the choices and texts for a table's options: collations and engines to offer, the
 * column order of keys, and the wording for unique constraints. Both option lists depend on the
 * state of the server's name list. While it is unknown only the table's current value is offered;
 * when it is unreadable the built-in names are offered unchecked; otherwise only those built-in
 * names the server lists.
 */
#include "views/structure/TableOptionRules.h"

#include "views/structure/CommonMySQLEngine.h"

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QStringList &TableOptionRules::collationSuggestions()
{
    static const QStringList suggestions{QStringLiteral("utf8mb4_unicode_ci"), QStringLiteral("utf8mb4_general_ci"),
                                         QStringLiteral("utf8mb4_0900_ai_ci"), QStringLiteral("utf8mb4_bin"),
                                         QStringLiteral("latin1_swedish_ci")};
    return suggestions;
}

// A current collation that is not among the options goes first; one already there keeps its place.
// If the server lists only utf8mb4_bin of the suggestions and the table uses latin1_general_ci,
// the result is latin1_general_ci, utf8mb4_bin.
QStringList TableOptionRules::collationOptions(const QString &collation, const ServerNameList &serverCollations)
{
    QStringList options;
    if (serverCollations.state != ServerNameList::State::unknown) {
        for (const QString &suggestion : collationSuggestions()) {
            if (serverCollations.state == ServerNameList::State::unreadable || serverCollations.contains(suggestion))
                options.append(suggestion);
        }
    }
    // Never filtered: a table may report a collation by a longer name than
    // the server's list uses.
    if (!collation.isEmpty() && !options.contains(collation))
        options.prepend(collation);
    return options;
}

QStringList TableOptionRules::engineOptions(const QString &engine, const ServerNameList &serverEngines)
{
    // An empty engine gives an empty list, not a list with one blank entry.
    if (serverEngines.state == ServerNameList::State::unknown)
        return engine.isEmpty() ? QStringList() : QStringList{engine};
    QStringList options;
    for (const CommonMySQLEngine common : allCases<CommonMySQLEngine>()) {
        const QString name = rawValue(common);
        if (serverEngines.state == ServerNameList::State::unreadable || serverEngines.contains(name))
            options.append(name);
    }
    return options;
}

// A QSet has no dependable order, so the loop runs over the table's columns. With columns id, a, b
// and the choice {b, id} the result is id, b. A chosen name that is not a column of the table is
// dropped.
QStringList TableOptionRules::inTableOrder(const QStringList &columns, const QSet<QString> &chosen)
{
    QStringList ordered;
    for (const QString &column : columns) {
        if (chosen.contains(column))
            ordered.append(column);
    }
    return ordered;
}

QStringList TableOptionRules::primaryKeyChoice(const QStringList &columns, const QSet<QString> &chosen,
                                               const QStringList &currentKey)
{
    // The same columns as before keep the key's own order. For a key (b, a) and the choice {a, b},
    // table order would give a, b and so turn an untouched choice into a changed key.
    if (chosen == QSet<QString>(currentKey.begin(), currentKey.end()))
        return currentKey;
    return inTableOrder(columns, chosen);
}

QString TableOptionRules::uniqueConstraintCountText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" unique constraint") : QStringLiteral(" unique constraints"));
}

QString TableOptionRules::indexDisplayName(const IndexInfo &index)
{
    return index.isPrimary ? QStringLiteral("PRIMARY") : index.name;
}

QString TableOptionRules::dropUniqueMessage(const IndexInfo &index)
{
    // For an index uq_ab over a and b this reads "Delete uq_ab on a, b?".
    return QStringLiteral("Delete ") + indexDisplayName(index) + QStringLiteral(" on ") +
           index.columns.join(QStringLiteral(", ")) + u'?';
}

bool TableOptionRules::canCreateUnique(const QString &name, const QSet<QString> &chosen)
{
    // A name of nothing but spaces counts as missing. Whether the name is already taken is not
    // checked here.
    return !name.trimmed().isEmpty() && !chosen.isEmpty();
}
