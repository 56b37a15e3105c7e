/*
 * Compares each comma-separated name as a whole, so a longer name that merely contains this one
 * does not match.
 */
#include "service/SqlModeText.h"

#include <QList>

bool sqlModeHasNoBackslashEscapes(QStringView sqlMode)
{
    for (const QStringView name : sqlMode.split(u',')) {
        if (name.trimmed().compare(u"NO_BACKSLASH_ESCAPES", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
