#include "service/AlteredValuesCount.h"

#include "model/WholeNumber.h"
#include "service/AlteredValuesSQL.h"
#include "service/DBError.h"
#include "service/DatabaseServicePrivate.h"

#include <QScopeGuard>

AlteredValuesCount::AlteredValuesCount(DatabaseServicePrivate &d, Request request,
                                       std::shared_ptr<const std::atomic_bool> stop)
    : m_d(d), m_request(std::move(request)), m_stop(std::move(stop))
{
}

AlteredValues AlteredValuesCount::run()
{
    stopIfAsked();
    const bool mariaDB = m_d.connection && m_d.connection->isMariaDB();
    write(AlteredValuesSQL::createCopy(m_request.database, m_request.table, m_request.column, m_request.to,
                                       m_request.tableCollation, mariaDB));
    // Only the copy made just now is dropped: a failed create made none.
    const auto dropped = qScopeGuard([this] { dropCopy(); });
    return countCopy();
}

AlteredValues AlteredValuesCount::countCopy()
{
    AlteredValues values;
    const QList<QStringList> counted = read(AlteredValuesSQL::count(m_request.database, m_request.condition));
    values.count = readWholeNumber(counted.value(0).value(0)).value_or(0);
    if (values.count == 0)
        return values;
    for (const QStringList &sample : read(AlteredValuesSQL::samples(m_request.database, m_request.condition)))
        values.samples.append({sample.value(0), sample.value(1)});
    return values;
}

QList<QStringList> AlteredValuesCount::read(const QString &sql)
{
    stopIfAsked();
    const RowCollector collected = m_d.collectRows(sql, m_request.database);
    QList<QStringList> rows;
    for (qsizetype row = 0; row < collected.rows.rowCount(); ++row)
        rows.append(collected.rows.row(row));
    return rows;
}

void AlteredValuesCount::dropCopy()
{
    // A stop's KILL may land on the drop itself: it goes once more. A lost
    // session took the copy along; the count's own error is the one to tell.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            write(AlteredValuesSQL::dropCopy(m_request.database));
            return;
        } catch (const std::exception &) {
        }
    }
}

void AlteredValuesCount::write(const QString &sql)
{
    // Sent as a write: the copy is the check's own, not session state that a
    // lost connection must report.
    m_d.runWrite([sql](const SQLQuoting &) { return sql.toUtf8(); }, m_request.database);
}

void AlteredValuesCount::stopIfAsked() const
{
    if (m_stop && m_stop->load())
        throw DBError::queryFailed(QStringLiteral("The check was stopped."));
}
