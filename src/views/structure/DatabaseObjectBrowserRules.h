#pragma once

#include "model/DatabaseObjectInfo.h"
#include "model/DefinerChange.h"

#include <QList>
#include <QString>

#include <optional>

// The database objects browser's rules that need no window: which objects a
// kind lists, which object is selected after a load or a change of kind,
// and the texts of rows and confirmations.
namespace DatabaseObjectBrowserRules {

using Kind = DatabaseObjectInfo::Kind;

// Every kind, in the order the browser offers them.
inline constexpr Kind kinds[] = {Kind::trigger, Kind::procedure, Kind::function, Kind::event};

// The objects of kind, in the order of objects.
QList<DatabaseObjectInfo> filtered(const QList<DatabaseObjectInfo> &objects, Kind kind);
// The object with id; none when there is none.
std::optional<DatabaseObjectInfo> withID(const QList<DatabaseObjectInfo> &objects, const QString &id);
// The selection after a list load: the current one while the list still
// holds its id, else the first object of kind, else the first of any kind.
std::optional<DatabaseObjectInfo> selectionAfterLoad(const QList<DatabaseObjectInfo> &objects,
                                                     const std::optional<DatabaseObjectInfo> &current, Kind kind);
// The selection when kind is chosen: the current one when kind lists it,
// else the first object of kind.
std::optional<DatabaseObjectInfo> selectionForKind(const QList<DatabaseObjectInfo> &objects,
                                                   const std::optional<DatabaseObjectInfo> &current, Kind kind);
// The object of kind named exactly name.
std::optional<DatabaseObjectInfo> named(const QList<DatabaseObjectInfo> &objects, Kind kind, const QString &name);

// "AFTER on orders", "Status: ENABLED"; a routine's detail (it has none).
QString rowSubtitle(const DatabaseObjectInfo &object);
// The row's second line: the subtitle when there is a detail, else the
// timing alone; none when there is neither.
std::optional<QString> rowSecondLine(const DatabaseObjectInfo &object);
// "No triggers found."
QString emptyListText(Kind kind);
// "Delete procedure p?"
QString dropConfirmationMessage(const DatabaseObjectInfo &object);
// "trigger": the kind as a word inside a status text.
QString kindWord(Kind kind);
// Why saving object asks first: its definer would become the saving account.
QString definerChangeMessage(const DatabaseObjectInfo &object, const DefinerChange &change);

}
