/*
 * Narrows the preferences' change signal to the one key a list is stored under.
 */
#include "model/RecordListStore.h"

RecordListNotifier::RecordListNotifier(Preferences &preferences, const QString &key, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_key(key)
{
    // Having this as context ends the connection with the notifier.
    QObject::connect(&m_preferences, &Preferences::changed, this, [this](const QString &changedKey) {
        if (changedKey == m_key)
            emit changed();
    });
}
