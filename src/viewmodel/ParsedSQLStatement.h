#pragma once

#include <QString>

// One statement of a split script. AppViewModel names it
// AppViewModel::ParsedSQLStatement.
struct ParsedSQLStatement {
    // Where the statement lies in the script, in UTF-16 code units: from just
    // after the previous delimiter (leading blanks and comments included) to
    // just after its own delimiter, or to the end of the script.
    struct Range {
        qsizetype location = 0;
        qsizetype length = 0;
    };

    Range range;
    QString text;  // without its delimiter, trimmed
};
