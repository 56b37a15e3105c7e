/*
 * Stateless lookups over a list of database objects that decide what the browser lists and
 * selects, together with the texts it shows for them. Both selection functions find the current
 * object again by its id through withID and otherwise fall back on the first entry that filtered
 * leaves, so the order of the incoming list decides the default. A lookup without a match answers
 * nullopt.
 */
#include "views/structure/DatabaseObjectBrowserRules.h"

#include <algorithm>

namespace DatabaseObjectBrowserRules {

QList<DatabaseObjectInfo> filtered(const QList<DatabaseObjectInfo> &objects, Kind kind)
{
    QList<DatabaseObjectInfo> ofKind;
    std::copy_if(objects.cbegin(), objects.cend(), std::back_inserter(ofKind),
                 [kind](const DatabaseObjectInfo &object) { return object.kind == kind; });
    return ofKind;
}

std::optional<DatabaseObjectInfo> withID(const QList<DatabaseObjectInfo> &objects, const QString &id)
{
    const auto found = std::find_if(objects.cbegin(), objects.cend(),
                                    [&id](const DatabaseObjectInfo &object) { return object.id() == id; });
    if (found == objects.cend())
        return std::nullopt;
    return *found;
}

std::optional<DatabaseObjectInfo> selectionAfterLoad(const QList<DatabaseObjectInfo> &objects,
                                                     const std::optional<DatabaseObjectInfo> &current, Kind kind)
{
    if (objects.isEmpty())
        return std::nullopt;
    // The search covers all kinds, so a selected procedure stays selected even when kind is
    // trigger. What comes back is current itself, not the list's entry with the same id.
    if (current && withID(objects, current->id()))
        return current;
    const QList<DatabaseObjectInfo> ofKind = filtered(objects, kind);
    return ofKind.isEmpty() ? objects.first() : ofKind.first();
}

std::optional<DatabaseObjectInfo> selectionForKind(const QList<DatabaseObjectInfo> &objects,
                                                   const std::optional<DatabaseObjectInfo> &current, Kind kind)
{
    const QList<DatabaseObjectInfo> ofKind = filtered(objects, kind);
    // Searches ofKind, not objects: with a trigger selected and procedures chosen, the trigger is
    // not found and the first procedure takes its place.
    if (current && withID(ofKind, current->id()))
        return current;
    // No fallback to another kind here, unlike after a load: a kind without objects clears the
    // selection.
    if (ofKind.isEmpty())
        return std::nullopt;
    return ofKind.first();
}

std::optional<DatabaseObjectInfo> named(const QList<DatabaseObjectInfo> &objects, Kind kind, const QString &name)
{
    const auto found = std::find_if(objects.cbegin(), objects.cend(), [&](const DatabaseObjectInfo &object) {
        // Comparing the kind too keeps a procedure and a function of the same name apart. The name
        // comparison is case-sensitive.
        return object.kind == kind && object.name == name;
    });
    if (found == objects.cend())
        return std::nullopt;
    return *found;
}

QString rowSubtitle(const DatabaseObjectInfo &object)
{
    const QString detail = object.detail.value_or(QString());
    switch (object.kind) {
    case Kind::trigger:
        return object.timing ? *object.timing + QStringLiteral(" on ") + detail : detail;
    case Kind::event:
        return QStringLiteral("Status: ") + detail;
    case Kind::procedure:
    case Kind::function:
        return detail;
    }
    return detail;
}

std::optional<QString> rowSecondLine(const DatabaseObjectInfo &object)
{
    // Keeps rowSubtitle from running without a detail, where an event would read "Status: " and a
    // trigger "AFTER on " with nothing behind it.
    if (object.detail && !object.detail->isEmpty())
        return rowSubtitle(object);
    return object.timing;
}

QString emptyListText(Kind kind)
{
    return QStringLiteral("No ") + DatabaseObjectInfo::pluralTitle(kind).toLower() + QStringLiteral(" found.");
}

QString dropConfirmationMessage(const DatabaseObjectInfo &object)
{
    return QStringLiteral("Delete ") + kindWord(object.kind) + u' ' + object.name + u'?';
}

QString kindWord(Kind kind)
{
    return DatabaseObjectInfo::title(kind).toLower();
}

QString definerChangeMessage(const DatabaseObjectInfo &object, const DefinerChange &change)
{
    return QStringLiteral("This account (") + change.account + QStringLiteral(") may not keep ") + change.definer +
           QStringLiteral(" as the definer of ") + kindWord(object.kind) + u' ' + object.name +
           QStringLiteral(". Saved now, its definer becomes ") + change.account +
           QStringLiteral(", and wherever it runs with its definer's rights, it then runs with those of ") +
           change.account + QStringLiteral(".");
}

}
