#pragma once

#include "model/Preferences.h"
#include "model/StoredRecordList.h"

#include <QObject>

#include <functional>

// The signal half of RecordListStore (a template cannot declare signals).
class RecordListNotifier : public QObject {
    Q_OBJECT

public:
    RecordListNotifier(Preferences &preferences, const QString &key, QObject *parent);

signals:
    // The stored list changed, through any holder of the store.
    void changed();

protected:
    Preferences &m_preferences;
    const QString m_key;
};

// An app-wide persisted list of records, shared by every workspace tab. A
// holder never saves a list of its own: it hands the store a change, which
// is applied to the list as stored at that moment, so no holder overwrites
// another's change with a stale copy. Every holder hears each change.
//
// Main thread only.
template <typename Record>
class RecordListStore : public RecordListNotifier {
public:
    using Change = std::function<void(QList<Record> &records)>;

    RecordListStore(Preferences &preferences, const QString &key, QObject *parent = nullptr)
        : RecordListNotifier(preferences, key, parent)
    {
    }

    // The stored list; empty when absent or unreadable.
    QList<Record> load() const { return StoredRecordList<Record>::load(m_preferences, m_key); }

    // Applies `change` to the stored list, as another running copy of the
    // program may have left it, and stores the result.
    void modify(const Change &change)
    {
        m_preferences.modify([&] {
            QList<Record> records = load();
            change(records);
            StoredRecordList<Record>::save(m_preferences, m_key, records);
        });
    }
};
