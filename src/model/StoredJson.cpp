/*
 * Converts UUIDs, date-times and strings to JSON values and back for stored records. Each reader
 * checks the JSON type, and where needed the form or range, before it converts, so a bad value
 * yields none instead of a default.
 */
#include "model/StoredJson.h"

#include <QTimeZone>

#include <cmath>

namespace {

const QDateTime &referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

bool isUuidText(const QString &text)
{
    // QUuid::fromString also accepts braces, so the exact 8-4-4-4-12 shape is checked here.
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char16_t c = text[i].unicode();
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex)
            return false;
    }
    return true;
}

}  // namespace

QJsonValue StoredJson::fromUuid(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> StoredJson::toUuid(const QJsonValue &value)
{
    if (!value.isString() || !isUuidText(value.toString()))
        return std::nullopt;
    return QUuid::fromString(value.toString());
}

QJsonValue StoredJson::fromDate(const QDateTime &date)
{
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

std::optional<QDateTime> StoredJson::toDate(const QJsonValue &value)
{
    // Beyond a few million years lies no date anyone saved, only a broken value.
    constexpr double farthestSeconds = 1e14;
    // Negated so that NaN, for which the comparison is false, is rejected too; at the limit the
    // milliseconds reach 1e17, well within qint64.
    if (!value.isDouble() || !(std::fabs(value.toDouble()) < farthestSeconds))
        return std::nullopt;
    return referenceDate().addMSecs(qint64(std::llround(value.toDouble() * 1000.0)));
}

std::optional<QString> StoredJson::toString(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
