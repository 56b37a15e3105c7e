#pragma once

#include "service/ColumnTypeShape.h"

#include <QString>

#include <optional>

// The statements that count the values of one column a change of its type
// or its attributes would alter, without touching the table. The column is copied into a
// temporary table of the session, converted on the way exactly as ALTER
// TABLE converts it under the session's SQL mode (IGNORE: a strict mode
// reports rather than refuses), and each copy compared with its original:
// as numbers or times within those families, otherwise by text (bytes for
// binary types). One scan of the table. On MariaDB the copy is an Aria
// table: its files go when it is dropped, where an InnoDB copy would grow
// the server's temporary tablespace for good (until a restart). Names are
// quoted here; the types are the server's own text and the user's, each read
// as one type by ColumnTypeShape first. No literal: they read the same in
// every SQL mode.
namespace AlteredValuesSQL {

constexpr int sampleCount = 3;

// The column as the change leaves it: the server's text of its type, and
// the attributes that convert values on the way in (NOT NULL turns NULL into
// the type's zero, AUTO_INCREMENT numbers 0 and NULL anew unless the mode has
// NO_AUTO_VALUE_ON_ZERO).
struct ChangedColumn {
    QString type;
    bool notNull = false;
    bool autoIncrement = false;
    // A NULL takes the column's old default on its way in: InnoDB does so
    // when it makes a column NOT NULL in place (its type unchanged); a copy
    // of the table gives the type's zero instead.
    bool nullTakesOldDefault = false;
    // A generated column's expression ("(...)", as the table's definition
    // writes it for this session): the new values are the expression's,
    // stored in the new type.
    std::optional<QString> generatedFrom = std::nullopt;
};

// The copy, in the table's database; tableCollation (a column without a
// character set of its own takes the table's) may be empty.
QString createCopy(const QString &database, const QString &table, const QString &column, const ChangedColumn &to,
                   const QString &tableCollation, bool mariaDB);
// The condition that holds for a value the change alters.
QString altered(const ColumnTypeShape &from, const ColumnTypeShape &to);
// "SELECT COUNT(*)" of the altered values, and the first few as old and new.
QString count(const QString &database, const QString &condition);
QString samples(const QString &database, const QString &condition);
QString dropCopy(const QString &database);

}
