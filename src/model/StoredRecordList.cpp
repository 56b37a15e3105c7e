/*
 * Reads and writes a JSON array as bytes under one preferences key. Before writeArray replaces a
 * value flagged as unreadable, it has that value copied to a backup key.
 */
#include "model/StoredRecordList.h"

std::optional<QJsonArray> StoredList::readArray(const Preferences &preferences, const QString &key)
{
    const QVariant stored = preferences.value(key);
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

void StoredList::writeArray(Preferences &preferences, const QString &key, const QJsonArray &array,
                            bool storedIsReadable)
{
    if (!storedIsReadable)
        keepUnreadable(preferences, key);
    preferences.setValue(key, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void StoredList::keepUnreadable(Preferences &preferences, const QString &key)
{
    const QVariant stored = preferences.value(key);
    QString backupKey = key + QStringLiteral(".unreadable");
    // Stops at the first free key or at one already holding the same value, so repeated saves add
    // no duplicates; when ".unreadable" holds another value, ".unreadable-2" is tried next.
    for (int number = 2; preferences.contains(backupKey) && preferences.value(backupKey) != stored; ++number)
        backupKey = key + QStringLiteral(".unreadable-") + QString::number(number);
    preferences.setValue(backupKey, stored);
}
