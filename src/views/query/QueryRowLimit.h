#pragma once

#include "model/QuerySafetyMode.h"

#include <QString>

#include <optional>

class Preferences;

// The texts of the Query toolbar's row-limit menu.
class QueryRowLimit {
public:
    static inline const QString safetyLimitKey = QStringLiteral("preferences.querySafetyLimit");

    // The stored "preferences.querySafetyLimit": absent, 0 or not a number
    // gives 1000, anything else is held to 50...100000. Read afresh each time,
    // since the settings window edits it.
    static qint64 applicationDefault(const Preferences &preferences);
    // "No LIMIT", "LIMIT k" of a custom limit, else "LIMIT " and the default
    // (also without a query tab).
    static QString text(const std::optional<QuerySafetyMode> &mode, qint64 applicationDefault);
    static QString defaultItemText(qint64 applicationDefault);
    static QString unlimitedItemText();
};
