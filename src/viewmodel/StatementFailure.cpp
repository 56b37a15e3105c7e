/*
 * Reduces the outcomes of a read or a write to one optional message; a caught error is tested
 * first, because the value is dereferenced only without one.
 */
#include "viewmodel/StatementFailure.h"

#include "viewmodel/ErrorDescription.h"

std::optional<QString> statementFailure(const Attempt<QueryResult> &ran)
{
    if (ran.error)
        return describeError(ran.error);
    return ran.value->error;
}

std::optional<QString> statementFailure(const WriteResult &write)
{
    if (write.succeeded())
        return std::nullopt;
    // A failed write without a message still yields text, since none would read as success.
    return write.error.value_or(QStringLiteral("Unknown error"));
}

std::optional<QString> statementFailure(const Attempt<WriteResult> &ran)
{
    if (ran.error)
        return describeError(ran.error);
    return statementFailure(*ran.value);
}
