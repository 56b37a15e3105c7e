/*
 * Changes one column of a table through ALTER TABLE: adding, editing, dropping or moving it. Each
 * operation turns views away, builds a function that yields the SQL once the quoting rules are at
 * hand, and passes it to runSchemaChange, which executes it, reports the outcome and reloads what
 * the change made stale. Editing and moving first fetch the column's current definition from SHOW
 * CREATE TABLE, because they must restate it whole. The loading flag set for that fetch stays on
 * until runSchemaChange ends.
 */
#include "viewmodel/AppViewModel.h"

#include "service/SQLQuoting.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/SchemaChangeText.h"
#include "viewmodel/ServerChangeNote.h"
#include "viewmodel/StatementFailure.h"

namespace {

// Captures the quoting by value, so the returned function stays usable after the reference passed
// in here is gone.
std::function<QString(QStringView)> literalsOf(const SQLQuoting &quoting)
{
    return [quoting](QStringView text) { return quoting.literal(text); };
}

// The success text, with the warnings and notes the server left: a change
// that rounded or cut values must not read as a plain success.
QString schemaChangeReport(const QString &successText, const WriteResult &result)
{
    if (result.warningCount == 0)
        return successText;
    return successText + QStringLiteral(" with ") + ServerChangeNote::warnings(result);
}

}

// Takes its arguments by value because it suspends: references to a caller's objects could dangle
// by the time it resumes. A failed statement ends it before any reload, so the data on screen
// stays as it was.
QCoro::Task<> AppViewModel::runSchemaChange(SidebarItem table, DatabaseService::SQLBuilder build, QString successText)
{
    QPointer<AppViewModel> self(this);
    setIsLoading(true);
    // A write, so the server's warnings are read in the same turn as the
    // statement they belong to.
    QFuture<WriteResult> sent = m_db->executeWrite(
        [build = std::move(build)](const SQLQuoting &quoting) { return build(quoting).toUtf8(); }, table.database);
    const Attempt<WriteResult> ran = co_await attempt(awaitFuture(std::move(sent)));
    if (!self)
        co_return;
    if (const std::optional<QString> failure = statementFailure(ran)) {
        showFailure(*failure, schemaChangeFailed());
        setIsLoading(false);
        co_return;
    }
    // What is on screen belongs to the selected table: another table's
    // change reloads none of it.
    if (isSelectedItem(table)) {
        // Remembered before the structure reload so that the user returns to the same page; with
        // no rows loaded the content starts at page 0.
        const qint64 page = m_tableData ? m_tableData->page : 0;
        // Rows already loaded date from before the change, so they are marked stale first. They
        // are fetched again below only while the content tab is active.
        if (m_tableData)
            setContentNeedsRefresh(true);
        co_await loadTableStructure(table);
        if (!self)
            co_return;
        // Asked again because the user may have picked another table or tab while the structure
        // was loading.
        if (isSelectedItem(table) && m_activeTab == ContentTab::content && (m_tableData || m_contentNeedsRefresh)) {
            co_await loadTableContent(table, page, false);
            if (!self)
                co_return;
        }
    }
    // Set after the reloads, so that the outcome of the change is the status that remains.
    setStatusMessage(schemaChangeReport(successText, *ran.value));
    setIsLoading(false);
}

// Returns the column's definition as the server states it now, or nullopt once the failure has
// been shown. Callers therefore just stop on nullopt, without reporting anything themselves.
QCoro::Task<std::optional<ColumnDefinitionText>> AppViewModel::freshColumnElement(SidebarItem table, QString column)
{
    QPointer<AppViewModel> self(this);
    setIsLoading(true);
    const Attempt<QString> create = co_await attempt(awaitFuture(m_db->showCreateTable(table.database, table.name)));
    if (!self)
        co_return std::nullopt;
    std::optional<ColumnDefinitionText> element;
    if (create.error) {
        showFailure(describeError(create.error), schemaChangeFailed());
    } else {
        element = ColumnDefinitionText::find(*create.value, column);
        if (!element) {
            showFailure(QStringLiteral("Could not read the definition of column ") + column +
                            QStringLiteral(" from SHOW CREATE TABLE."),
                        schemaChangeFailed());
        }
    }
    // Loading ends here only on failure. On success the flag stays set, leaving no idle gap before
    // the caller's runSchemaChange.
    if (!element)
        setIsLoading(false);
    co_return element;
}

QCoro::Task<> AppViewModel::addColumn(SidebarItem table, ColumnDraft draft)
{
    if (table.kind == SidebarItem::Kind::view)
        co_return;
    setErrorMessage(std::nullopt);
    // Identifiers can be quoted right away, whereas literals in the definition, such as a default,
    // wait for the SQLQuoting that the builder receives.
    const QString prefix = alterTable(table) + QStringLiteral(" ADD COLUMN ") + quoteIdentifier(draft.name) + u' ';
    // Named apart from the co_await: a temporary function object in an awaited
    // call is destroyed twice by this compiler.
    DatabaseService::SQLBuilder build = [prefix, draft](const SQLQuoting &quoting) {
        return prefix + draft.columnDefinition(literalsOf(quoting));
    };
    co_await runSchemaChange(table, std::move(build), QStringLiteral("Column added"));
}

// Compares the draft with the one the edit began from, and applies the difference to the
// definition freshly read from the server. MODIFY and CHANGE replace a definition completely, so
// an attribute left out of the statement would be lost.
QCoro::Task<> AppViewModel::updateColumn(SidebarItem table, QString column, ColumnDraft startDraft, ColumnDraft draft)
{
    if (table.kind == SidebarItem::Kind::view)
        co_return;
    setErrorMessage(std::nullopt);
    // Nothing was edited: success is reported without a statement being sent.
    if (draft == startDraft) {
        setStatusMessage(QStringLiteral("Column updated"));
        co_return;
    }
    QPointer<AppViewModel> self(this);
    const std::optional<ColumnDefinitionText> element = co_await freshColumnElement(table, column);
    if (!self || !element)
        co_return;
    const QString alter = alterTable(table);
    DatabaseService::SQLBuilder build = [alter, element = *element, column, startDraft, draft](const SQLQuoting &quoting) {
        ColumnDefinitionText edited = editedColumnElement(element, startDraft, draft, quoting);
        // A change of letter case only is a rename too.
        if (draft.name == column)
            return alter + QStringLiteral(" MODIFY COLUMN ") + quoteIdentifier(column) + u' ' + edited.definition();
        // The server keeps a column's CHECK in its element and refuses the old name there.
        edited.renameInChecks(column, draft.name);
        // CHANGE takes the old name, then the new one, then the definition; MODIFY above has no
        // place for a new name.
        return alter + QStringLiteral(" CHANGE COLUMN ") + quoteIdentifier(column) + u' ' + quoteIdentifier(draft.name) +
               u' ' + edited.definition();
    };
    co_await runSchemaChange(table, std::move(build), QStringLiteral("Column updated"));
}

QCoro::Task<> AppViewModel::dropColumn(SidebarItem table, QString field)
{
    if (table.kind == SidebarItem::Kind::view)
        co_return;
    setErrorMessage(std::nullopt);
    const QString sql = alterTable(table) + QStringLiteral(" DROP COLUMN ") + quoteIdentifier(field);
    // The statement holds no literals, so the quoting is not needed and the text can be finished
    // beforehand.
    DatabaseService::SQLBuilder build = [sql](const SQLQuoting &) { return sql; };
    co_await runSchemaChange(table, std::move(build), QStringLiteral("Column dropped"));
}

// Gives the position clause that puts `moved` in the slot `target` holds, or nullopt when the two
// are equal or either is not in the list. With a, b, c, moving a onto c gives b, c, a and so AFTER
// c; moving c onto a gives c, a, b and so FIRST.
std::optional<QString> AppViewModel::reorderPosition(const QStringList &order, const QString &moved, const QString &target)
{
    if (moved == target)
        return std::nullopt;
    const qsizetype from = order.indexOf(moved);
    const qsizetype to = order.indexOf(target);
    if (from < 0 || to < 0)
        return std::nullopt;
    QStringList reordered = order;
    reordered.removeAt(from);
    // `to` was found before the removal, yet it still fits: the list is one shorter, and inserting
    // at its end is allowed. A column dragged down thus lands after the target, one dragged up
    // lands before it.
    reordered.insert(to, moved);
    const qsizetype at = reordered.indexOf(moved);
    if (at == 0)
        return QStringLiteral(" FIRST");
    return QStringLiteral(" AFTER ") + quoteIdentifier(reordered[at - 1]);
}

QCoro::Task<> AppViewModel::reorderColumn(SidebarItem table, QString moved, QString target)
{
    if (table.kind == SidebarItem::Kind::view)
        co_return;
    QStringList order;
    // The order comes from the cached structure; a column missing there yields no position, and
    // the move ends without a message.
    for (const ColumnInfo &column : cachedStructure(table))
        order.append(column.field);
    const std::optional<QString> position = reorderPosition(order, moved, target);
    if (!position)
        co_return;
    setErrorMessage(std::nullopt);
    QPointer<AppViewModel> self(this);
    const std::optional<ColumnDefinitionText> element = co_await freshColumnElement(table, moved);
    if (!self || !element)
        co_return;
    const QString prefix = alterTable(table) + QStringLiteral(" MODIFY COLUMN ") + quoteIdentifier(moved) + u' ';
    DatabaseService::SQLBuilder build = [prefix, element = *element, position = *position](const SQLQuoting &quoting) {
        // Works on a copy, since what a lambda captures by value is const inside it.
        ColumnDefinitionText restated = element;
        restated.requote(quoting);
        return prefix + restated.definition() + position;
    };
    co_await runSchemaChange(table, std::move(build), QStringLiteral("Column reordered"));
}
