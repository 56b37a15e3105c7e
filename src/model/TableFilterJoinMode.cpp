/*
 * Maps each join mode to its label; any other value gives an empty string.
 */
#include "model/TableFilterJoinMode.h"

QString tableFilterJoinModeLabel(TableFilterJoinMode mode)
{
    switch (mode) {
    case TableFilterJoinMode::and_: return QStringLiteral("Match All");
    case TableFilterJoinMode::or_: return QStringLiteral("Match Any");
    }
    return {};
}
