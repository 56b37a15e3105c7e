#pragma once

#include "model/SidebarItem.h"

#include <QString>

// Which table utility sheet the sidebar shows, and for which source table.
// The id tells the sheets apart when one replaces another.
struct TableUtilitySheet {
    enum class Kind { duplicate, copySchema, copyData, duplicateToDatabase, copySchemaToDatabase };

    Kind kind = Kind::duplicate;
    SidebarItem item;

    QString id() const
    {
        return QLatin1String(prefix(kind)) + item.database + QLatin1Char('.') + item.name;
    }

    friend bool operator==(const TableUtilitySheet &, const TableUtilitySheet &) = default;

private:
    static const char *prefix(Kind kind)
    {
        switch (kind) {
        case Kind::duplicate:
            return "duplicate-";
        case Kind::copySchema:
            return "copy-schema-";
        case Kind::copyData:
            return "copy-data-";
        case Kind::duplicateToDatabase:
            return "duplicate-to-database-";
        case Kind::copySchemaToDatabase:
            return "copy-schema-to-database-";
        }
        return "";
    }
};
