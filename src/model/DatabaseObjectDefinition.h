#pragma once

#include <QString>

// The CREATE statement of a trigger, routine or event as the app shows it
// (without its DEFINER clause), with the sql_mode it was made under: its
// literals mean what they say only under that mode.
struct DatabaseObjectDefinition {
    QString text;
    QString sqlMode;

    friend bool operator==(const DatabaseObjectDefinition &, const DatabaseObjectDefinition &) = default;
};
