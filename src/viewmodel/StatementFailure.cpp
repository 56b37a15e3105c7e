#include "viewmodel/StatementFailure.h"

#include "viewmodel/ErrorDescription.h"

std::optional<QString> statementFailure(const Attempt<QueryResult> &ran)
{
    if (ran.error)
        return describeError(ran.error);
    return ran.value->error;
}
