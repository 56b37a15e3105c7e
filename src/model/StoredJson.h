#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// The documented forms of values in stored JSON: UUIDs as 36-character
// upper-case text, date-times as seconds since 2001-01-01 00:00:00 UTC.
// Readers are strict: a value of the wrong type or form is no value.
struct StoredJson {
    static QJsonValue fromUuid(const QUuid &uuid);
    // Either case is read.
    static std::optional<QUuid> toUuid(const QJsonValue &value);

    static QJsonValue fromDate(const QDateTime &date);
    static std::optional<QDateTime> toDate(const QJsonValue &value);

    static std::optional<QString> toString(const QJsonValue &value);
};
