/*
 * Words the question for a column change that alters values and returns the answer of askToGoAhead
 * unchanged.
 */
#include "views/structure/ValueChangeConfirmation.h"

#include "views/structure/GoAheadQuestion.h"
#include "views/structure/StructureText.h"

// Parameters are taken by value: a coroutine's frame keeps copies while it is suspended, whereas
// references could dangle.
QCoro::Task<bool> confirmValueChange(QPointer<QWidget> parent, ValueChangeQuestion question)
{
    GoAheadQuestion asked{QStringLiteral("valueChangeConfirmation"), QStringLiteral("Change the values of this column?"),
                          StructureText::valueChangeMessage(question), QStringLiteral("Change Column")};
    co_return co_await askToGoAhead(std::move(parent), std::move(asked));
}
