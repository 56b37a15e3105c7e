/*
 * Turns the stored safety limit and a tab's mode into the wording of the row-limit menu. The
 * number from applicationDefault() is passed in to the text functions, so one reading can serve
 * both the button and the menu item.
 */
#include "views/query/QueryRowLimit.h"

#include "model/PreferenceValues.h"

#include <algorithm>

qint64 QueryRowLimit::applicationDefault(const Preferences &preferences)
{
    const qint64 stored = PreferenceValues::integer(preferences, safetyLimitKey, 0);
    // Zero is tested before the clamp, which would otherwise turn it into 50. A stored 20 or -5
    // gives 50, and 250000 gives 100000.
    return stored == 0 ? 1000 : std::clamp<qint64>(stored, 50, 100000);
}

QString QueryRowLimit::text(const std::optional<QuerySafetyMode> &mode, qint64 applicationDefault)
{
    if (mode && mode->kind() == QuerySafetyMode::Case::unlimited)
        return QStringLiteral("No LIMIT");
    if (mode && mode->kind() == QuerySafetyMode::Case::custom)
        return QStringLiteral("LIMIT ") + QString::number(mode->customLimit());
    // Both a missing mode and the automatic one end here.
    return QStringLiteral("LIMIT ") + QString::number(applicationDefault);
}

QString QueryRowLimit::defaultItemText(qint64 applicationDefault)
{
    return QStringLiteral("Use App Default (") + QString::number(applicationDefault) + QLatin1Char(')');
}

QString QueryRowLimit::unlimitedItemText()
{
    return QStringLiteral("Run Full Result (No LIMIT)");
}
