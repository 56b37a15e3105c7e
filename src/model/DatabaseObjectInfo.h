#pragma once

#include "model/RawValue.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

// A trigger, stored procedure, stored function or event of a database.
struct DatabaseObjectInfo {
    enum class Kind { trigger, procedure, function, event };

    Kind kind = Kind::trigger;
    QString name;
    std::optional<QString> detail;  // a trigger's table, an event's status
    std::optional<QString> timing;  // a trigger's BEFORE or AFTER

    // "trigger:audit_rows"
    QString id() const;

    friend bool operator==(const DatabaseObjectInfo &, const DatabaseObjectInfo &) = default;

    // The CREATE statement a new object of the kind starts from. A blank
    // proposed name gives the kind's default name; any other is used as given.
    static QString newObjectTemplate(Kind kind, const QString &proposedName);
    // "trg_new_object", "proc_new_object", "fn_new_object", "evt_new_object".
    static QString defaultObjectName(Kind kind);
    // "Trigger"; "Triggers".
    static QString title(Kind kind);
    static QString pluralTitle(Kind kind);
};

template <>
struct RawValueTable<DatabaseObjectInfo::Kind> {
    using Kind = DatabaseObjectInfo::Kind;
    static constexpr std::pair<Kind, const char *> values[] = {
        {Kind::trigger, "trigger"},
        {Kind::procedure, "procedure"},
        {Kind::function, "function"},
        {Kind::event, "event"},
    };
};

size_t qHash(const DatabaseObjectInfo &object, size_t seed = 0);
