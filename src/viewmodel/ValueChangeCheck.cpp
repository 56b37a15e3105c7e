#include "viewmodel/ValueChangeCheck.h"

#include "model/WholeNumber.h"
#include "service/AlteredValuesSQL.h"
#include "service/ColumnDefinitionText.h"
#include "service/DBError.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/StatementFailure.h"

#include <memory>

namespace {

// The rows of one of the app's own reads, each cell as text, SQL NULL as
// "NULL".
QCoro::Task<QList<QStringList>> readRows(QPointer<AppViewModel> vm, QString database, QString sql)
{
    const auto rows = std::make_shared<QList<QStringList>>();
    QFuture<void> done = vm->db().runSimpleQuery(sql, database, [rows](const ResultRow &row) {
        QStringList cells;
        for (qsizetype column = 0; column < row.columnCount(); ++column)
            cells.append(row.isNull(column) ? QStringLiteral("NULL") : QString::fromUtf8(row.value(column)));
        rows->append(cells);
    });
    co_await awaitFuture(std::move(done));
    co_return *rows;
}

// Sends one statement of the check; its failure, none when it ran.
QCoro::Task<std::optional<QString>> send(QPointer<AppViewModel> vm, QString database, QString sql)
{
    // The copy is dropped by the check itself; a session lost in between
    // takes it along, and only the check's next read fails.
    QFuture<WriteResult> sent =
        vm->db().executeWrite([sql](const SQLQuoting &) { return sql.toUtf8(); }, database);
    const Attempt<WriteResult> outcome = co_await attempt(awaitFuture(std::move(sent)));
    co_return statementFailure(outcome);
}

QCoro::Task<AlteredValues> readAltered(QPointer<AppViewModel> vm, QString database, QString condition)
{
    AlteredValues values;
    const QList<QStringList> counted = co_await readRows(vm, database, AlteredValuesSQL::count(database, condition));
    values.count = readWholeNumber(counted.value(0).value(0)).value_or(0);
    if (values.count == 0 || !vm)
        co_return values;
    const QList<QStringList> samples = co_await readRows(vm, database, AlteredValuesSQL::samples(database, condition));
    for (const QStringList &sample : samples)
        values.samples.append({sample.value(0), sample.value(1)});
    co_return values;
}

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

QCoro::Task<std::optional<ValueChangeQuestion>> valueChangeQuestion(QPointer<AppViewModel> vm, SidebarItem table,
                                                                    QString column, QString startType, QString type)
{
    const std::optional<ColumnTypeShape> start = ColumnTypeShape::read(startType);
    const std::optional<ColumnTypeShape> wanted = ColumnTypeShape::read(type);
    if ((start && wanted && typeChangeKeepsValues(*start, *wanted)) || !vm)
        co_return std::nullopt;
    ValueChangeQuestion question{column, {}, std::nullopt};
    const Attempt<TypeTexts> read = co_await attempt(typeTexts(vm, table, column, type));
    if (!vm)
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
    const std::optional<QString> created = co_await send(
        vm, table.database,
        AlteredValuesSQL::createCopy(table.database, table.name, column, read.value->to, read.value->collation));
    if (!vm)
        co_return std::nullopt;
    if (created) {
        question.countFailure = *created;
        co_return question;
    }
    const Attempt<AlteredValues> counted =
        co_await attempt(readAltered(vm, table.database, AlteredValuesSQL::altered(*from, *to)));
    if (vm)
        co_await send(vm, table.database, AlteredValuesSQL::dropCopy(table.database));
    if (!vm || (!counted.error && counted.value->count == 0))
        co_return std::nullopt;
    if (counted.error)
        question.countFailure = describeError(counted.error);
    else
        question.values = *counted.value;
    co_return question;
}
