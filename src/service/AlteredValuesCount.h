#pragma once

#include "model/AlteredValues.h"
#include "service/AlteredValuesSQL.h"

#include <QString>

#include <atomic>
#include <memory>

class DatabaseServicePrivate;

// Counts, on the service's worker, the values of one column that a change of
// its type or attributes would alter (see AlteredValuesSQL), as one operation
// that can be stopped: between its statements once the stop flag is set, and
// within one by DatabaseService::cancelRunningQuery, which kills it on the
// server while the session lives on. The copy it made is dropped whatever
// happens, never a table of that name it did not make. Throws DBError with
// the server's message, or saying it was stopped.
class AlteredValuesCount {
public:
    struct Request {
        QString database;
        QString table;
        QString column;
        AlteredValuesSQL::ChangedColumn to;  // the server's text of the new type, and more
        QString tableCollation;              // may be empty
        QString condition;                   // AlteredValuesSQL::altered
    };

    AlteredValuesCount(DatabaseServicePrivate &d, Request request, std::shared_ptr<const std::atomic_bool> stop);

    AlteredValues run();

private:
    AlteredValues countCopy();
    QList<QStringList> read(const QString &sql);
    void dropCopy();
    void write(const QString &sql);
    void stopIfAsked() const;

    DatabaseServicePrivate &m_d;
    Request m_request;
    std::shared_ptr<const std::atomic_bool> m_stop;
};
