#pragma once

#include "service/DatabaseService.h"

#include <QMutex>
#include <QStringList>

#include <utility>

// Every statement a service sends while this object lives, as it goes out
// (the observer runs on the service's thread).
class SentStatements {
public:
    explicit SentStatements(DatabaseService &db) : m_db(db)
    {
        m_db.setStatementObserver([this](const QString &sql) {
            const QMutexLocker lock(&m_mutex);
            m_sent.append(sql);
        });
    }
    ~SentStatements() { m_db.setStatementObserver({}); }
    SentStatements(const SentStatements &) = delete;
    SentStatements &operator=(const SentStatements &) = delete;

    // What went out since the last call.
    QStringList taken()
    {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_sent, {});
    }

private:
    DatabaseService &m_db;
    QMutex m_mutex;
    QStringList m_sent;
};
