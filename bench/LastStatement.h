#pragma once

#include "service/DatabaseService.h"

#include <QMutex>
#include <QString>

// The last statement starting with a prefix that a service sent, as its
// statement observer reports it (on the service's thread). Declare it before
// the view model that owns the service: the service reports until it is gone.
class LastStatement {
public:
    explicit LastStatement(QString prefix = QString()) : m_prefix(std::move(prefix)) {}

    void observe(DatabaseService &db)
    {
        db.setStatementObserver([this](const QString &sql) {
            const QMutexLocker lock(&m_mutex);
            if (sql.startsWith(m_prefix))
                m_last = sql;
        });
    }

    QString text() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_last;
    }

private:
    const QString m_prefix;
    mutable QMutex m_mutex;
    QString m_last;
};
