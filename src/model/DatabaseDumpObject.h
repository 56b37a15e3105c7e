#pragma once

#include "model/RawValue.h"

#include <QHashFunctions>
#include <QString>

// One table or view offered for a dump.
struct DatabaseDumpObject {
    enum class Kind { table, view };

    QString name;
    Kind kind = Kind::table;

    // "table:orders", "view:orders": the dump sheet keeps its ticked objects as these.
    QString id() const { return rawValue(kind) + QLatin1Char(':') + name; }

    friend bool operator==(const DatabaseDumpObject &, const DatabaseDumpObject &) = default;
};

template <>
struct RawValueTable<DatabaseDumpObject::Kind> {
    using Kind = DatabaseDumpObject::Kind;
    static constexpr std::pair<Kind, const char *> values[] = {
        {Kind::table, "table"},
        {Kind::view, "view"},
    };
};

inline size_t qHash(const DatabaseDumpObject &object, size_t seed = 0)
{
    return qHashMulti(seed, object.name, rawValue(object.kind));
}
