#pragma once

#include "model/ColumnInfo.h"
#include "model/RawValue.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The editable form of one column, as the column editor holds it.
struct ColumnDraft {
    enum class DefaultMode { none, null, value };

    QString name;
    // SQL type text, used unchanged.
    QString type;
    bool isNullable = true;
    bool isAutoIncrement = false;
    DefaultMode defaultMode = DefaultMode::none;
    // Used only in the value mode.
    QString defaultValue;
    // The value is written unquoted, as an SQL expression.
    bool defaultIsExpression = false;
    // The server computes the column's values from an expression (not
    // edited here): under a new type they are computed afresh, not converted.
    bool isGenerated = false;
    // Generated columns are computed from this one (told from the table's
    // definition): a new type may change their values, whatever it keeps of
    // this column's own.
    bool feedsGeneratedColumns = false;

    // The DEFAULT clause the draft asks for; none in the none mode and for a
    // blank value. The value is trimmed; a literal goes through quote.
    std::optional<QString> defaultClause(const std::function<QString(QStringView)> &quote) const;
    // The text after the column name in ADD COLUMN: type, NULL or NOT NULL,
    // the DEFAULT clause and AUTO_INCREMENT.
    QString columnDefinition(const std::function<QString(QStringView)> &quote) const;

    friend bool operator==(const ColumnDraft &, const ColumnDraft &) = default;
};

template <>
struct RawValueTable<ColumnDraft::DefaultMode> {
    static constexpr std::pair<ColumnDraft::DefaultMode, const char *> values[] = {
        {ColumnDraft::DefaultMode::none, "No Default"},
        {ColumnDraft::DefaultMode::null, "NULL"},
        {ColumnDraft::DefaultMode::value, "Value"},
    };
};

class ColumnDefinitionText;
class SQLQuoting;

// Whether a change from start to draft may alter the values the column
// holds: a new type (character set, collation and UNSIGNED are written
// there), NOT NULL on a nullable column (NULLs become the type's zero),
// AUTO_INCREMENT turned on (0 and NULL are numbered anew). A new name or
// default alone keeps every value.
bool changeMayAlterValues(const ColumnDraft &start, const ColumnDraft &draft);

// The column's element as the change from start to draft leaves it: only
// what the user changed is restated, everything else as the server wrote
// it; literals written for quoting.
ColumnDefinitionText editedColumnElement(const ColumnDefinitionText &element, const ColumnDraft &start,
                                         const ColumnDraft &draft, const SQLQuoting &quoting);

// The draft of a new column (no column), or the one that edits `column`.
// The default's kind and value come from the column's element in the table's
// CREATE TABLE text when it is given and holds the column: DESCRIBE cannot
// tell 'NULL' from NULL or 'NOW()' from NOW(). Without it, DESCRIBE's default
// is taken as it reads, except that a NOT NULL column reported with the
// default NULL has none.
ColumnDraft columnDraft(const std::optional<ColumnInfo> &column, const QString &createStatement = QString());
