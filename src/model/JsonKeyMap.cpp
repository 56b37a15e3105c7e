#include "model/JsonKeyMap.h"

#include <QHash>
#include <QSet>

QStringList uniqueColumnKeys(const QStringList &columns)
{
    QStringList keys;
    keys.reserve(columns.size());
    QHash<QString, qint64> repeats;  // by base key
    QSet<QString> taken;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString base = columns[i].isEmpty() ? QStringLiteral("column_%1").arg(i + 1) : columns[i];
        qint64 &count = repeats[base];
        QString key = count == 0 ? base : base + QLatin1Char('_') + QString::number(count + 1);
        ++count;
        // A column may be named like a key made earlier ("id", "id", "id_2"):
        // go on counting until the key is free.
        while (taken.contains(key)) {
            ++count;
            key = base + QLatin1Char('_') + QString::number(count);
        }
        taken.insert(key);
        keys.append(key);
    }
    return keys;
}

QMap<QString, QString> uniqueColumnKeyedRow(const QStringList &cells, const QStringList &columns)
{
    const QStringList keys = uniqueColumnKeys(columns);
    QMap<QString, QString> row;
    for (qsizetype i = 0; i < keys.size(); ++i)
        row.insert(keys[i], i < cells.size() ? cells[i] : QString());
    return row;
}
