/*
 * Sends row writes on the worker and reports how they ended as a WriteResult instead of an
 * exception. The single and the bulk path both hand their send to writeOutcome, which runs it and
 * then either sorts the failure by what may have reached the server or reads the counts and
 * warnings from the connection. A WriteSequence shared by several calls makes the first failure
 * hold back the later statements. The reply has to be read before anything else is sent on the
 * same connection.
 */
#include "service/DatabaseService.h"

#include "model/WholeNumber.h"
#include "service/DBError.h"
#include "service/DatabaseServicePrivate.h"
#include "service/InfoLineCounts.h"
#include "service/MySQLError.h"

namespace {

// Limits the warning texts that are fetched, not the count: after 25 warnings, warningCount is 25
// and at most 10 texts are kept.
constexpr int keptWarnings = 10;

// Sorts a failed send by what it left on the server.
WriteResult failed(const std::exception &error, const DatabaseServicePrivate &service,
                   bool canceled)
{
    WriteResult result;
    result.error = errorDescription(error);
    if (const auto *mysqlError = dynamic_cast<const MySQLError *>(&error)) {
        result.errorCode = mysqlError->code();
        // mayHaveRun() is asked first, so a connection lost before the statement went out counts
        // as notSent. connectionLost is left for a statement whose outcome on the server is
        // unknown.
        if (!mysqlError->mayHaveRun())
            result.failure = WriteResult::Failure::notSent;
        else if (service.isConnectionLostError(error))
            result.failure = WriteResult::Failure::connectionLost;
        else
            result.failure = WriteResult::Failure::rejected;
        return result;
    }
    // The service's own errors come before the send (no connection, a
    // reconnect that failed, a lost session), except a stop while the reply
    // was awaited.
    result.failure = canceled ? WriteResult::Failure::connectionLost : WriteResult::Failure::notSent;
    return result;
}

QString text(const ResultRow &row, qsizetype column)
{
    return QString::fromUtf8(row.value(column));
}

void readWarnings(DatabaseServicePrivate &service, WriteResult &result)
{
    try {
        // SHOW WARNINGS speaks of the statement sent just before it on this connection, so nothing
        // may be sent in between.
        service.simpleQuery(QStringLiteral("SHOW WARNINGS LIMIT %1").arg(keptWarnings),
                            [&](const ResultRow &row) {
                                // The level, code and message are all needed, so a shorter row is
                                // skipped. A code that cannot be read becomes 0 and the warning is
                                // kept.
                                if (row.columnCount() < 3)
                                    return;
                                result.warnings.append(WriteWarning{
                                    text(row, 0), unsigned(readWholeNumber(text(row, 1)).value_or(0)),
                                    text(row, 2)});
                            },
                            DatabaseServicePrivate::Resend::catalogueRead);
    } catch (const std::exception &) {
        // The statement itself succeeded; its warning texts are a courtesy.
    }
}

WriteResult notSentAfterFailure()
{
    WriteResult result;
    result.failure = WriteResult::Failure::notSent;
    result.error = QStringLiteral("An earlier statement failed; this one was not sent.");
    return result;
}

// Runs send, then reads what the reply said; a failure marks the sequence.
template <typename Send>
WriteResult writeOutcome(DatabaseServicePrivate &service, DatabaseService::WriteSequence *sequence,
                         const Send &send)
{
    // Tested when the task runs, not when it is queued, so a failure of a write queued earlier is
    // seen. If the second of three writes in a sequence fails, the first stays done and the third
    // returns notSent. Without a sequence the writes do not affect one another.
    if (sequence && sequence->failed)
        return notSentAfterFailure();
    try {
        // A row edit is the user's statement: it reports a lost session.
        service.userStatementDue = true;
        // Clears the flag on the way out of the try block, also when send throws. It is thus
        // already off when the failure is sorted or readWarnings sends its own query.
        const auto sent = qScopeGuard([&service] { service.userStatementDue = false; });
        service.failIfSessionLost();
        send();
    } catch (const std::exception &error) {
        if (sequence)
            sequence->failed = true;
        return failed(error, service, service.operationCanceled && service.operationCanceled());
    }
    WriteResult result;
    // Affected rows, info line and warning count describe the last statement on the connection, so
    // they are read before readWarnings sends another.
    result.affectedRows = service.connection->affectedRows();
    // A multi-row INSERT's line: "Records: 3  Duplicates: 1  Warnings: 0"
    // in the session's language.
    const QList<qint64> counts = infoLineCounts(service.connection->lastStatementInfo());
    // The numbers 3, 1, 0 give records 3 and duplicates 1; the third is left out because the
    // connection reports the warning count itself. An empty line gives no numbers and leaves both
    // fields at their defaults.
    if (counts.size() == 3) {
        result.records = counts[0];
        result.duplicates = counts[1];
    }
    result.warningCount = service.connection->warningCount();
    if (result.warningCount > 0)
        readWarnings(service, result);
    return result;
}

}

WriteResult DatabaseServicePrivate::executeWrite(const WriteBuilder &build,
                                                 const std::optional<QString> &database,
                                                 DatabaseService::WriteSequence *sequence)
{
    return writeOutcome(*this, sequence, [&] { runWrite(build, database); });
}

WriteResult DatabaseServicePrivate::executeBulkWrite(const QByteArray &statement,
                                                     const DatabaseService::BulkRowsBuilder &rows,
                                                     const std::optional<QString> &database,
                                                     DatabaseService::WriteSequence *sequence)
{
    // rows() is called inside the send, so the rows are built on the worker and not at all once
    // the sequence has failed. An exception from building them ends up in the WriteResult like a
    // failed send.
    return writeOutcome(*this, sequence, [&] { runBulkWrite(statement, rows(), database); });
}

QFuture<WriteResult> DatabaseService::executeWrite(WriteBuilder build,
                                                   const std::optional<QString> &database,
                                                   std::shared_ptr<WriteSequence> sequence)
{
    auto *p = d.get();
    // The task holds a share of the sequence and passes a bare pointer down, so the sequence lives
    // at least until this write has run.
    return d->submit<WriteResult>([p, build = std::move(build), database, sequence = std::move(sequence)] {
        return p->executeWrite(build, database, sequence.get());
    });
}

QFuture<WriteResult> DatabaseService::executeBulkWrite(QByteArray statement, BulkRowsBuilder rows,
                                                       const std::optional<QString> &database,
                                                       std::shared_ptr<WriteSequence> sequence)
{
    auto *p = d.get();
    return d->submit<WriteResult>([p, statement = std::move(statement), rows = std::move(rows), database,
                                   sequence = std::move(sequence)] {
        return p->executeBulkWrite(statement, rows, database, sequence.get());
    });
}

bool DatabaseService::offersBulkWrites() const
{
    // Both flags are read under one lock, so the answer describes a single moment.
    const QMutexLocker lock(&d->mutex);
    return d->shared.bulkExecution && d->shared.bulkWritesEnabled;
}

void DatabaseService::setBulkWritesEnabled(bool enabled)
{
    const QMutexLocker lock(&d->mutex);
    d->shared.bulkWritesEnabled = enabled;
}
