/*
 * Words the texts of one warning from its fields: a title chosen by the reason, the statement's
 * place in the run, what has already run, the row estimate and the limit. The functions change
 * nothing and call each other only where the title needs the kind's label, so they can be called
 * in any order. An optional text is none where there is nothing to say.
 */
#include "viewmodel/ProductionQueryWarning.h"

#include <QLocale>

QString ProductionQueryWarning::kindLabel(Kind kind)
{
    switch (kind) {
    case Kind::update:
        return QStringLiteral("UPDATE");
    case Kind::delete_:
        return QStringLiteral("DELETE");
    case Kind::truncate:
        return QStringLiteral("TRUNCATE");
    case Kind::dropTable:
        return QStringLiteral("DROP TABLE");
    case Kind::dropDatabase:
        return QStringLiteral("DROP DATABASE");
    case Kind::dropView:
        return QStringLiteral("DROP VIEW");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

QString ProductionQueryWarning::title() const
{
    switch (reason) {
    case Reason::missingWhere:
        return kindLabel(kind) + QStringLiteral(" Missing WHERE");
    case Reason::exceedsLimit:
        return QStringLiteral("Destructive Query Exceeds Safety Limit");
    case Reason::estimateUnavailable:
        return QStringLiteral("Unable to Verify Destructive Query");
    case Reason::destructiveDDL:
        return QStringLiteral("High-Risk Production Query");
    }
    return {};
}

std::optional<QString> ProductionQueryWarning::positionText() const
{
    if (totalStatements < 2)
        return std::nullopt;
    return QStringLiteral("Statement %1 of %2").arg(statementIndex).arg(totalStatements);
}

std::optional<QString> ProductionQueryWarning::alreadyRunText() const
{
    // 1 means nothing was sent, so there is nothing to report.
    if (resumeAtStatement < 2)
        return std::nullopt;
    if (resumeAtStatement == 2)
        return QStringLiteral("Statement 1 has already run.");
    // The held statement itself has not run: resuming at 4 gives "Statements 1–3".
    return QStringLiteral("Statements 1–%1 have already run.").arg(resumeAtStatement - 1);
}

QString ProductionQueryWarning::estimateText() const
{
    // None is not zero: a count of 0 goes on to read "0 rows."
    if (!estimatedAffectedRows)
        return QStringLiteral("SQL Vexel could not safely estimate the affected row count for this query.");
    const qint64 count = *estimatedAffectedRows;
    return QStringLiteral("Query will affect ") + QLocale().toString(count)
        + (count == 1 ? QStringLiteral(" row.") : QStringLiteral(" rows."));
}

QString ProductionQueryWarning::limitText() const
{
    return QStringLiteral("Production safety limit is ") + QLocale().toString(rowLimit) + QStringLiteral(" rows.");
}
