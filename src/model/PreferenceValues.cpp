/*
 * Typed reads that look at the stored variant's type before converting it, so text such as "12"
 * gives the fallback instead of being parsed. An absent key yields an invalid variant, which
 * matches no accepted type and so takes the same path.
 */
#include "model/PreferenceValues.h"

#include "model/Preferences.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace {

bool isWholeNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isFractionType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

}

qint64 PreferenceValues::integer(const Preferences &preferences, const QString &key, qint64 fallback)
{
    const QVariant value = preferences.value(key);
    if (isWholeNumberType(value.typeId()))
        return value.toLongLong();
    if (isFractionType(value.typeId())) {
        // 2.9 gives 2 and -2.9 gives -2. The limit rounds up to 2^63 as a double, so the
        // comparison must be strict; NaN and infinity fall through to the fallback.
        const double number = value.toDouble();
        // A stored fraction counts by its whole part, when it has one that fits.
        if (std::isfinite(number) && std::abs(number) < double(std::numeric_limits<qint64>::max()))
            return qint64(number);
    }
    return fallback;
}

double PreferenceValues::number(const Preferences &preferences, const QString &key, double fallback)
{
    const QVariant value = preferences.value(key);
    if (isWholeNumberType(value.typeId()) || isFractionType(value.typeId()))
        return value.toDouble();
    return fallback;
}

bool PreferenceValues::boolean(const Preferences &preferences, const QString &key, bool fallback)
{
    const QVariant value = preferences.value(key);
    // A stored 1 or "true" is not a bool and gives the fallback.
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}
