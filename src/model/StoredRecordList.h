#pragma once

#include "model/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>

#include <optional>

// Writes and reads the stored form shared by every persisted list: one
// preferences key holding a data value with the compact UTF-8 JSON text of an
// array, one object per record in list order.
class StoredList {
public:
    // The array stored under key; none when absent, not a data value or not a
    // JSON array.
    static std::optional<QJsonArray> readArray(const Preferences &preferences, const QString &key);
    // Replaces the value under key. When `storedIsReadable` is false the value
    // it replaces is first kept with keepUnreadable.
    static void writeArray(Preferences &preferences, const QString &key, const QJsonArray &array,
                           bool storedIsReadable);
    // Copies the value under key to a backup key ("<key>.unreadable", or a
    // numbered one when that holds another value), so that no save ever
    // erases a value that could not be read.
    static void keepUnreadable(Preferences &preferences, const QString &key);
};

// A list of records in that form. A record type provides
//   QJsonObject toJson() const;
//   static std::optional<Record> fromJson(const QJsonValue &);
// Reading never fails: one unreadable record makes the whole list read as
// empty, and the stored bytes stay as they are until the next save, which
// keeps a copy of them first.
template <typename Record>
class StoredRecordList {
public:
    // None when the value is absent or any part of it is unreadable.
    static std::optional<QList<Record>> read(const Preferences &preferences, const QString &key)
    {
        const std::optional<QJsonArray> array = StoredList::readArray(preferences, key);
        if (!array)
            return std::nullopt;
        QList<Record> records;
        records.reserve(array->size());
        for (const QJsonValue &element : *array) {
            std::optional<Record> record = Record::fromJson(element);
            if (!record)
                return std::nullopt;
            records.append(std::move(*record));
        }
        return records;
    }

    static QList<Record> load(const Preferences &preferences, const QString &key)
    {
        return read(preferences, key).value_or(QList<Record>());
    }

    static void save(Preferences &preferences, const QString &key, const QList<Record> &records)
    {
        QJsonArray array;
        for (const Record &record : records)
            array.append(record.toJson());
        const bool readable = !preferences.contains(key) || read(preferences, key).has_value();
        StoredList::writeArray(preferences, key, array, readable);
    }
};
