#include "viewmodel/ValueChangeCheck.h"

#include "service/AlteredValuesSQL.h"
#include "service/ColumnDefinitionText.h"
#include "service/DBError.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"

namespace {

struct TypeTexts {
    QString from;
    QString to;
    QString collation;
};

// The column's exact type now, and the type the change gives it (a character
// set the old one named stays), from the table's definition read afresh.
QCoro::Task<TypeTexts> typeTexts(QPointer<AppViewModel> vm, SidebarItem table, QString column, QString type)
{
    QFuture<TableDetails> lookup = vm->db().loadTableDetails(table.database, table.name, false);
    const TableDetails details = co_await awaitFuture(std::move(lookup));
    const std::optional<ColumnDefinitionText> element = ColumnDefinitionText::find(details.createStatement, column);
    if (!element)
        throw DBError::queryFailed(QStringLiteral("Could not read the definition of column ") + column +
                                   QStringLiteral(" from SHOW CREATE TABLE."));
    ColumnDefinitionText changed = *element;
    changed.setType(type);
    co_return TypeTexts{element->type(), changed.type(), details.collation.value_or(QString())};
}

}

void ValueChangeCheckStop::stop()
{
    m_flag->store(true);
    // Only while the count runs: the connection may be running another
    // statement of the user's afterwards.
    if (m_vm && m_count.isRunning())
        m_vm->db().cancelRunningQuery();
}

void ValueChangeCheckStop::watch(QPointer<AppViewModel> vm, QFuture<AlteredValues> count)
{
    m_vm = std::move(vm);
    m_count = std::move(count);
}

QCoro::Task<std::optional<ValueChangeQuestion>> valueChangeQuestion(QPointer<AppViewModel> vm, SidebarItem table,
                                                                    QString column, QString startType, QString type,
                                                                    std::shared_ptr<ValueChangeCheckStop> stop)
{
    const std::optional<ColumnTypeShape> start = ColumnTypeShape::read(startType);
    const std::optional<ColumnTypeShape> wanted = ColumnTypeShape::read(type);
    if ((start && wanted && typeChangeKeepsValues(*start, *wanted)) || !vm)
        co_return std::nullopt;
    ValueChangeQuestion question{column, {}, std::nullopt};
    const Attempt<TypeTexts> read = co_await attempt(typeTexts(vm, table, column, type));
    if (!vm || stop->isStopped())
        co_return std::nullopt;
    if (read.error) {
        question.countFailure = describeError(read.error);
        co_return question;
    }
    const std::optional<ColumnTypeShape> from = ColumnTypeShape::read(read.value->from);
    const std::optional<ColumnTypeShape> to = ColumnTypeShape::read(read.value->to);
    if (!from || !to) {
        question.countFailure = QStringLiteral("The type ") + read.value->to + QStringLiteral(" could not be read.");
        co_return question;
    }
    QFuture<AlteredValues> count = vm->db().countAlteredValues(
        {table.database, table.name, column, read.value->to, read.value->collation, AlteredValuesSQL::altered(*from, *to)},
        stop->flag());
    stop->watch(vm, count);
    const Attempt<AlteredValues> counted = co_await attempt(awaitFuture(std::move(count)));
    if (!vm || stop->isStopped() || (!counted.error && counted.value->count == 0))
        co_return std::nullopt;
    if (counted.error)
        question.countFailure = describeError(counted.error);
    else
        question.values = *counted.value;
    co_return question;
}
