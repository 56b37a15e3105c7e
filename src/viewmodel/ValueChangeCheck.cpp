/*
 * Decides whether a column edit must be put to the user because it may alter stored values.
 * valueChangeQuestion first rules out edits that the two drafts show to be harmless, then reads
 * the table's definition, then has the server count the values that would change. A failure in
 * either server step is put into the question as countFailure, so it does not pass for "nothing
 * changes". ValueChangeCheckStop shares its flag with the count and can cancel the running query;
 * a stopped check ends without a question.
 */
#include "viewmodel/ValueChangeCheck.h"

#include "service/AlteredValuesSQL.h"
#include "service/ColumnDefinitionText.h"
#include "service/DBError.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"

namespace {

// The column as it is now and as the change leaves it, from the table's
// definition read afresh (someone may have changed it since the editor
// opened), and the table's collation.
struct ChangedElement {
    ColumnDefinitionText now;
    ColumnDefinitionText changed;
    QString collation;
    bool innoDB = false;
    QStringList computed;  // the generated columns computed from it
};

QCoro::Task<ChangedElement> changedElement(QPointer<AppViewModel> vm, SidebarItem table, QString column,
                                           ColumnDraft start, ColumnDraft draft)
{
    QFuture<TableDetails> lookup = vm->db().loadTableDetails(table.database, table.name, false);
    const TableDetails details = co_await awaitFuture(std::move(lookup));
    const std::optional<ColumnDefinitionText> element = ColumnDefinitionText::find(details.createStatement, column);
    // The view model may have gone during the await, and its quoting is needed below.
    // valueChangeQuestion tests vm before it looks at the error, so this exception never becomes a
    // message.
    if (!vm)
        throw OperationCancelledError();
    if (!element)
        throw DBError::queryFailed(QStringLiteral("Could not read the definition of column ") + column +
                                   QStringLiteral(" from SHOW CREATE TABLE."));
    // A missing collation becomes an empty string, and a missing engine counts as not InnoDB.
    co_return ChangedElement{*element, editedColumnElement(*element, start, draft, vm->db().sqlQuoting()),
                             details.collation.value_or(QString()),
                             details.engine.value_or(QString()).compare(u"InnoDB", Qt::CaseInsensitive) == 0,
                             ColumnDefinitionText::generatedFrom(details.createStatement, column)};
}

// A change of the type alone that keeps every value, told from the two texts.
// A generated column's values are computed anew, so a wider type may hold
// digits or characters the old one cut off: only the server can tell.
bool keepsValuesByType(const ColumnDraft &start, const ColumnDraft &draft)
{
    if (start.isNullable != draft.isNullable || start.isAutoIncrement != draft.isAutoIncrement || start.isGenerated ||
        start.feedsGeneratedColumns)
        return false;
    const std::optional<ColumnTypeShape> from = ColumnTypeShape::read(start.type);
    const std::optional<ColumnTypeShape> to = ColumnTypeShape::read(draft.type);
    // A type that cannot be read gives false, which leaves the decision to the server.
    return from && to && typeChangeKeepsValues(*from, *to);
}

}

void ValueChangeCheckStop::stop()
{
    // Raised even when no count runs, so that a stop during the read of the definition is noticed
    // after that co_await.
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
                                                                    QString column, ColumnDraft start, ColumnDraft draft,
                                                                    std::shared_ptr<ValueChangeCheckStop> stop)
{
    if (!vm || !changeMayAlterValues(start, draft) || keepsValuesByType(start, draft))
        co_return std::nullopt;
    ValueChangeQuestion question{column, {}, std::nullopt, {}};
    const Attempt<ChangedElement> read = co_await attempt(changedElement(vm, table, column, start, draft));
    if (!vm || stop->isStopped())
        co_return std::nullopt;
    if (read.error) {
        question.countFailure = describeError(read.error);
        co_return question;
    }
    // Generated columns are recomputed from the new type, so they are listed only when the type
    // changes. A list that is not empty brings up the question even when the count is 0.
    if (draft.type != start.type)
        question.computedColumns = read.value->computed;
    const ColumnDefinitionText &changed = read.value->changed;
    // The types come from the definition just read, not from the drafts, which may be out of date.
    const std::optional<ColumnTypeShape> from = ColumnTypeShape::read(read.value->now.type());
    const std::optional<ColumnTypeShape> to = ColumnTypeShape::read(changed.type());
    if (!from || !to) {
        question.countFailure = QStringLiteral("The type ") + changed.type() + QStringLiteral(" could not be read.");
        co_return question;
    }
    // True only on InnoDB with the type text unchanged; the target's fourth field below also needs
    // the column to go from nullable to NOT NULL.
    const bool inPlace = read.value->innoDB && changed.type() == read.value->now.type();
    const AlteredValuesSQL::ChangedColumn target{changed.type(), changed.isNotNull(), changed.isAutoIncrement(),
                                                 inPlace && changed.isNotNull() && !read.value->now.isNotNull(),
                                                 changed.generationExpression()};
    AlteredValuesCount::Request request{table.database, table.name, column, target, read.value->collation,
                                        AlteredValuesSQL::altered(*from, *to)};
    QFuture<AlteredValues> count = vm->db().countAlteredValues(std::move(request), stop->flag());
    // The stop gets its copy of the future before the original is moved into the await, so that
    // stop() can tell whether the count still runs.
    stop->watch(vm, count);
    const Attempt<AlteredValues> counted = co_await attempt(awaitFuture(std::move(count)));
    // The error is tested before the value, which is there only without one. A failed count goes
    // on to the question, while a count of 0 with no computed columns needs none.
    if (!vm || stop->isStopped() || (!counted.error && counted.value->count == 0 && question.computedColumns.isEmpty()))
        co_return std::nullopt;
    if (counted.error)
        question.countFailure = describeError(counted.error);
    else
        question.values = *counted.value;
    co_return question;
}
