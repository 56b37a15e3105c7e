#pragma once

#include "model/IndexInfo.h"
#include "viewmodel/ServerNameList.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The rules of the table options sheet and its unique-constraint sheet,
// apart from their widgets.
namespace TableOptionRules {

// The collations the sheet suggests, in menu order.
const QStringList &collationSuggestions();

// The Collation menu: the suggestions the server lists (all of them when its
// list could not be read), with the current collation first when it is not
// among them; only the current one while the server's list is unknown.
// A collation the server lacks fails the ALTER, so it is not offered.
QStringList collationOptions(const QString &collation, const ServerNameList &serverCollations);

// The Engine menu: the common engines the server can use, in their order
// (all five when its list could not be read); only the current one while the
// server's list is unknown.
QStringList engineOptions(const QString &engine, const ServerNameList &serverEngines);

// The chosen columns in table order.
QStringList inTableOrder(const QStringList &columns, const QSet<QString> &chosen);

// The primary key Save passes: the current key as it stands when the same
// columns are chosen (its order is the key's own and not the table's), else
// the chosen columns in table order.
QStringList primaryKeyChoice(const QStringList &columns, const QSet<QString> &chosen, const QStringList &currentKey);

// "1 unique constraint", "3 unique constraints".
QString uniqueConstraintCountText(qsizetype count);

// "PRIMARY" for the primary index, else its name.
QString indexDisplayName(const IndexInfo &index);

// "Delete uq on a, b?"
QString dropUniqueMessage(const IndexInfo &index);

// Create of the add sheet: a name that is not blank and some column.
bool canCreateUnique(const QString &name, const QSet<QString> &chosen);

}
