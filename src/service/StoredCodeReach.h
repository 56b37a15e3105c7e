#pragma once

#include "service/ResultRow.h"
#include "service/SQLQuoting.h"
#include "service/SessionEffects.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The stored code a statement may run through the names it mentions: stored
// functions and procedures, views (which may call functions), and the
// triggers and column defaults (a sequence's next value) of tables it may
// change, also through a view it changes, looked up in the catalogue of the
// current database and of the databases it names, then through the code
// each of them mentions in turn. Runs on the thread of the connection
// whose run() it is given; run() throws what the connection throws.
class StoredCodeReach {
public:
    using Run = std::function<void(const QString &sql, const std::function<void(const ResultRow &)> &onRow)>;

    StoredCodeReach(Run run, SQLQuoting quoting, std::optional<QString> database);

    enum class Verdict {
        leavesNothing,
        // Stored code it may run may leave state the server does not flag
        // on the reply (GET_LOCK, INTO @v).
        mayLeaveState,
        // It reaches code that cannot be read (withheld from this account),
        // lies too deep or names too much to look up.
        cannotTell,
    };

    Verdict judge(const SessionEffects &effects);

private:
    // What the look-up found, and of what kind.
    enum class Kind { function, procedure, view, trigger, columnDefault };

    struct Found {
        QString database;
        std::optional<QString> definition;  // none when it cannot be read
        Kind kind = Kind::function;
    };

    static bool leavesState(const Found &code, const SessionEffects &body);

    QList<Found> lookUp(const SessionEffects &effects, const QSet<QString> &databases);
    QString lookUpSql(const SessionEffects &effects, const QSet<QString> &databases) const;
    QSet<QString> databasesFor(const SessionEffects &effects) const;

    Run m_run;
    SQLQuoting m_quoting;
    std::optional<QString> m_database;
};
