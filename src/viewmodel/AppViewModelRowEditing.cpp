/*
 * Writes single-row edits, inserts and deletes to a table and brings the shown page back in line
 * with the server. An update or delete first turns the shown cells into a row identity, from a key
 * or, for cell edits and deletes, from the visible values, which must then be counted on the
 * server. Statements are passed on as builders that get the connection's quoting later. After an
 * insert or update the stored row is read back to find values the server changed. Coroutines that
 * use members after an await hold a QPointer and stop once the view model is gone.
 */
#include "viewmodel/AppViewModel.h"

#include "model/ResultRows.h"
#include "model/WholeNumber.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/BinaryValueEditing.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/GeneratedValueEditing.h"
#include "viewmodel/RowIdentity.h"
#include "viewmodel/RowIdentityCandidates.h"
#include "viewmodel/RowWriteText.h"
#include "viewmodel/StatementFailure.h"
#include "viewmodel/SuccessReport.h"
#include "viewmodel/TableCopyColumns.h"

#include <QSet>

#include <algorithm>

namespace {

const QString noIdentityForEdit = QStringLiteral("Cannot edit: table has no primary key or usable unique index");
const QString noIdentityForDelete =
    QStringLiteral("Cannot delete: table has no primary key, unique index, or usable visible columns");
const QString staleUpdate =
    QStringLiteral("Row not updated: no row on the server matches it any more. The page was reloaded.");
const QString staleDelete =
    QStringLiteral("Row not deleted: no row on the server matches it any more. The page was reloaded.");

QString joined(const QStringList &parts, const char *separator)
{
    return parts.join(QLatin1String(separator));
}

// Names the shown columns the fallback leaves out, when there are any.
QString inexactColumnsNote(const QStringList &columns, const QList<ColumnInfo> &structure)
{
    // A column without metadata is passed over, since its type is unknown. The result starts with
    // a space because it is appended to a finished sentence.
    QStringList names;
    for (const QString &name : columns) {
        const ColumnInfo *column = columnNamed(structure, name);
        if (column && !AppViewModel::comparesByShownText(*column))
            names.append(name);
    }
    if (names.isEmpty())
        return QString();
    return QStringLiteral(" The values of ") + names.join(QStringLiteral(", "))
        + QStringLiteral(" (floating-point, binary or spatial) cannot be compared exactly, so they do not tell rows apart.");
}

// An UPDATE's info line ("Rows matched: 1  Changed: 0  Warnings: 1" in any
// language) counts the rows it matched first.
qint64 matchedRows(const WriteResult &write)
{
    // Matched and changed rows differ: setting a cell to the value it already holds can match 1
    // row and affect 0. Callers treat 0 matched rows as a stale page, so the affected count serves
    // only when the info line gave no number.
    return write.records.value_or(write.affectedRows);
}

QString indexNames(const QList<IndexInfo> &indexes)
{
    QStringList names;
    for (const IndexInfo &index : indexes)
        names.append(index.isPrimary ? QStringLiteral("PRIMARY") : index.name);
    return names.join(u',');
}

// Numbers, dates and times come back in the server's own form (7 for "007",
// 1.50 for "1.5"): the server compares them with the literal that was sent.
// Texts are compared as texts (a collation calls 'abc' and 'ABC' equal), a
// FLOAT by its shortest digits (the server compares it as a DOUBLE).
bool comparedByServer(const ColumnInfo &column)
{
    static const QSet<QString> byText{
        QStringLiteral("char"),     QStringLiteral("varchar"),    QStringLiteral("tinytext"),
        QStringLiteral("text"),     QStringLiteral("mediumtext"), QStringLiteral("longtext"),
        QStringLiteral("enum"),     QStringLiteral("set"),        QStringLiteral("json"),
        QStringLiteral("float"),
    };
    // serverChangeNote calls this once while building its SELECT and again while reading the
    // result. Both passes must get the same answer for a column, or the comparison cells are read
    // for the wrong columns.
    return !column.isBinaryLike() && !byText.contains(column.typeBaseName());
}

}

// Decides how a row can be found again. A key is tried first; the visible values are used only if
// the caller allows it, and the result is then marked as fallback so that the caller can check
// that it fits one row. An empty result means the row cannot be addressed and nothing may be
// written.
std::optional<AppViewModel::RowIdentity> AppViewModel::rowIdentity(const QStringList &row, const QStringList &columns,
                                                                   const QList<IndexInfo> &indexes,
                                                                   const QList<ColumnInfo> &structure,
                                                                   bool allowFallback, const QList<bool> &nulls)
{
    // Only whether predicates can be built matters here, so a default quoting is enough. The SQL
    // that is sent is built later by whereClause with the real quoting.
    const SQLQuoting anyQuoting;
    RowIdentity identity{row, columns, indexes, structure, false, nulls};
    if (rowIdentityPredicates(row, nulls, columns, indexes, structure, anyQuoting))
        return identity;
    if (!allowFallback || !fallbackRowPredicates(row, columns, structure, anyQuoting, nulls))
        return std::nullopt;
    identity.fallback = true;
    return identity;
}

// Without a key, several rows can hold the values shown (rows apart only in
// a BLOB, a FLOAT, in letter case under a case-insensitive collation, in
// trailing blanks, or plainly alike): the statement goes only when exactly
// one does. With distinct, the rows found are counted once per set of
// stored values, bytes compared exactly, every column of the table.
QCoro::Task<AppViewModel::CandidateCount> AppViewModel::countFallbackCandidates(SidebarItem item,
                                                                                RowIdentity identity, bool distinct)
{
    static const QSet<QString> collated{
        QStringLiteral("char"),     QStringLiteral("varchar"),    QStringLiteral("tinytext"),
        QStringLiteral("text"),     QStringLiteral("mediumtext"), QStringLiteral("longtext"),
        QStringLiteral("enum"),     QStringLiteral("set"),        QStringLiteral("json"),
    };
    // A constant per row is enough for a plain count. The inner LIMIT 2 bounds the answer to 0, 1
    // or 2, where 2 stands for "several", so the server need not count all matches in a large
    // table.
    QStringList values{QStringLiteral("1")};
    if (distinct) {
        values.clear();
        for (const ColumnInfo &column : std::as_const(identity.structure)) {
            const QString name = quoteIdentifier(column.field);
            // The cast takes the collation out of DISTINCT: 'abc' and 'ABC' would otherwise fold
            // into one value under a case-insensitive collation, and two different rows would pass
            // for identical ones.
            values.append(collated.contains(column.typeBaseName()) ? QStringLiteral("CAST(") + name + QStringLiteral(" AS BINARY)")
                                                                  : name);
            // An ENUM's empty text is also its invalid value: its number tells them apart.
            if (column.typeBaseName() == u"enum")
                values.append(name + QStringLiteral(" + 0"));
        }
    }
    const QString table = qualifiedTableName(item.database, item.name);
    const QString select = distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    // The builder holds copies of all it needs, because it may run after this function has been
    // suspended.
    const DatabaseService::SQLBuilder count = [table, identity, select, values](const SQLQuoting &quoting) {
        return QStringLiteral("SELECT COUNT(*) FROM (") + select + values.join(QStringLiteral(", "))
            + QStringLiteral(" FROM ") + table + identity.whereClause(quoting) + QStringLiteral(" LIMIT 2) AS candidates");
    };
    const Attempt<QueryResult> counted = co_await runStatement(count, item.database);
    CandidateCount candidates;
    if (const std::optional<QString> failure = statementFailure(counted)) {
        candidates.failure = failure;
    } else if (counted.value->rows.rowCount() > 0 && counted.value->rows.cellCount(0) > 0) {
        // A count that cannot be read becomes 0, which fallbackIsUnique refuses, so an unclear
        // answer never lets a statement through.
        candidates.rows = readWholeNumber(counted.value->rows.cell(0, 0)).value_or(0);
    }
    co_return candidates;
}

// The result carries either an error or a value. Callers check it with statementFailure before
// they dereference value.
QCoro::Task<Attempt<QueryResult>> AppViewModel::runStatement(DatabaseService::SQLBuilder build, QString database)
{
    // The future is made before the await: the builder must not be a
    // temporary of the awaiting expression.
    QFuture<QueryResult> future = m_db->executeQuery(std::move(build), database);
    co_return co_await attempt(awaitFuture(std::move(future)));
}

// The counterpart of runStatement for inserts and updates: it yields a WriteResult, whose matched
// count and warnings the callers need, and hands the statement over as UTF-8 bytes. The future is
// made before the await for the same reason as there.
QCoro::Task<Attempt<WriteResult>> AppViewModel::runRowWrite(DatabaseService::SQLBuilder build, QString database)
{
    QFuture<WriteResult> future = m_db->executeWrite(
        [build = std::move(build)](const SQLQuoting &quoting) { return build(quoting).toUtf8(); }, database);
    co_return co_await attempt(awaitFuture(std::move(future)));
}

// Read back after every write, warnings or not: a trigger or a column's
// precision changes a value without a word. Empty when there is nothing to
// say.
QCoro::Task<QString> AppViewModel::serverChangeNote(SidebarItem item, QList<ColumnInfo> columns,
                                                    QList<ServerChangeNote::Written> written, WriteResult write,
                                                    std::optional<DatabaseService::SQLBuilder> where)
{
    // Stays empty when there is no WHERE, when the lists do not pair up, when the read fails or
    // when it does not find exactly one row. The note is then made from the written values and the
    // write result alone, and a failed read does not turn a finished write into an error.
    std::optional<QHash<QString, ServerChangeNote::Stored>> stored;
    if (where && !columns.isEmpty() && columns.size() == written.size()) {
        const QString table = qualifiedTableName(item.database, item.name);
        // Two rows at most: only one found tells what this write stored.
        const DatabaseService::SQLBuilder read = [table, columns, written, where = *where](const SQLQuoting &quoting) {
            // Adds one comparison per server-compared column after the value columns. The operator
            // <=> gives 1 for NULL against NULL, where = would give NULL, so a value sent as NULL
            // and stored as NULL also counts as equal.
            QString sameness;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                if (comparedByServer(columns[i]))
                    sameness += QStringLiteral(", ") + quoteIdentifier(columns[i].field) + QStringLiteral(" <=> ")
                        + sqlLiteral(written[i].typed, columns[i], quoting);
            }
            return QStringLiteral("SELECT ") + tableSelectList(columns, quoting) + sameness + QStringLiteral(" FROM ")
                + table + where(quoting) + QStringLiteral(" LIMIT 2");
        };
        const Attempt<QueryResult> ran = co_await runStatement(read, item.database);
        if (!statementFailure(ran) && ran.value->rows.rowCount() == 1) {
            stored.emplace();
            const ResultRows &rows = ran.value->rows;
            // Comparison cells follow the value cells. For an INT, a VARCHAR and a DATE column the
            // values are cells 0 to 2, and the comparisons are cell 3 for the INT and cell 4 for
            // the DATE. The index moves on only for compared columns, because && skips the
            // increment for the others.
            qsizetype verdict = columns.size();
            for (qsizetype i = 0; i < columns.size() && i < rows.cellCount(0); ++i) {
                ServerChangeNote::Stored value{rows.cell(0, i), rows.isNull(0, i)};
                // What the server calls equal to what was sent was stored as typed.
                if (comparedByServer(columns[i]) && rows.cell(0, verdict++) == u'1')
                    value.text = written[i].typed;
                // A page shows a placeholder for bytes: nothing to compare.
                if (!columns[i].isBinaryLike())
                    stored->insert(columns[i].field, value);
            }
        }
    }
    co_return ServerChangeNote::text(written, stored, write);
}

// Collects the columns whose text differs from the shown row, in the order of structure. Walking
// the structure drops names in values that the table does not have, and a column missing from
// values falls back to its old text and so counts as unchanged. Auto-increment columns and columns
// that are not shown are left out too.
AppViewModel::RowChanges AppViewModel::rowChanges(const QList<ColumnInfo> &structure,
                                                 const QHash<QString, QString> &values, const QStringList &row,
                                                 const QList<bool> &nulls, const QStringList &columns)
{
    RowChanges changes;
    for (const ColumnInfo &column : structure) {
        if (column.isAutoIncrement())
            continue;
        const qsizetype i = columns.indexOf(column.field);
        if (i < 0 || i >= row.size())
            continue;
        // A NULL cell counts as empty text, whatever the row shows for it, so an empty value for
        // it is no change. A flag list that is too short reads as not NULL.
        const QString old = nulls.value(i) ? QString() : row[i];
        const QString changed = values.value(column.field, old);
        if (changed != old)
            changes.append({column, changed});
    }
    return changes;
}

// Keeps the order of changes, because serverChangeNote pairs written values with columns by
// position.
QList<ServerChangeNote::Written> AppViewModel::writtenValues(const RowChanges &changes)
{
    QList<ServerChangeNote::Written> written;
    for (const auto &[column, text] : changes)
        written.append({column.field, text, sendsNull(text, column)});
    return written;
}

// Builds the WHERE that finds the row after the update. Changing a key column moves the row: if id
// goes from 5 to 8, the old identity finds nothing and the read back has to look for id 8.
std::optional<DatabaseService::SQLBuilder> AppViewModel::whereAfterUpdate(const RowIdentity &identity,
                                                                          const RowChanges &changes)
{
    RowIdentity after = identity;
    // The flags may be fewer than the cells. Padding them with false makes every index valid for
    // row valid here as well.
    after.nulls.resize(after.row.size());
    for (const ServerChangeNote::Written &value : writtenValues(changes)) {
        const qsizetype i = after.columns.indexOf(value.column);
        if (i < 0 || i >= after.row.size())
            continue;
        if (after.fallback) {
            // The typed text is not what the server may have stored.
            after.columns.remove(i);
            // Name, cell and flag go together, since the three lists are matched by index. The
            // remaining columns may fit several rows; serverChangeNote then finds two and makes no
            // claim about what was stored.
            after.row.remove(i);
            after.nulls.remove(i);
        } else {
            after.row[i] = value.typed;
            after.nulls[i] = value.asNull;
        }
    }
    const SQLQuoting anyQuoting;
    const bool found = after.fallback
        ? fallbackRowPredicates(after.row, after.columns, after.structure, anyQuoting, after.nulls).has_value()
        : rowIdentityPredicates(after.row, after.nulls, after.columns, after.indexes, after.structure, anyQuoting)
              .has_value();
    // Without usable predicates the caller gets no WHERE, and serverChangeNote skips the read
    // instead of reading some other row.
    if (!found)
        return std::nullopt;
    return [after](const SQLQuoting &quoting) { return after.whereClause(quoting); };
}

// Finds the new row by the first candidate index whose columns all have a known value: one that
// was inserted and is not NULL, or the number the server gave to an auto-increment column. With no
// such index the inserted row is not read back.
std::optional<DatabaseService::SQLBuilder> AppViewModel::whereAfterInsert(const QList<IndexInfo> &indexes,
                                                                          const QList<ColumnInfo> &structure,
                                                                          const QList<ColumnInfo> &inserted,
                                                                          const QHash<QString, QString> &values)
{
    const auto insertedNamed = [&inserted](const QString &name) -> const ColumnInfo * {
        for (const ColumnInfo &column : inserted) {
            if (column.field == name)
                return &column;
        }
        return nullptr;
    };
    for (const IndexInfo &index : rowIdentityCandidates(indexes)) {
        QList<std::pair<ColumnInfo, std::optional<QString>>> keys;  // no value: numbered by the server
        for (const QString &name : index.columns) {
            const ColumnInfo *column = columnNamed(structure, name);
            const ColumnInfo *given = insertedNamed(name);
            // Two sources can fill a key column. A column sent as NULL is not added, since = never
            // matches NULL and a unique index can hold many of them.
            if (column && column->isAutoIncrement() && !given)
                keys.append({*column, std::nullopt});
            else if (given && !sendsNull(values.value(name), *given))
                keys.append({*given, values.value(name)});
        }
        // A part of a key could match other rows, so an index counts only when every one of its
        // columns was filled.
        if (index.columns.isEmpty() || keys.size() != index.columns.size())
            continue;
        // For an index on (id, code) with id numbered by the server and code typed as A7, this
        // asks for id = LAST_INSERT_ID() and code = 'A7'. MySQL keeps LAST_INSERT_ID() per
        // connection, so the read depends on running on the connection that did the insert.
        return [keys](const SQLQuoting &quoting) {
            QStringList predicates;
            for (const auto &[column, value] : keys)
                predicates.append(quoteIdentifier(column.field) + QStringLiteral(" = ")
                                  + (value ? sqlLiteral(*value, column, quoting) : QStringLiteral("LAST_INSERT_ID()")));
            return QStringLiteral(" WHERE ") + predicates.join(QStringLiteral(" AND "));
        };
    }
    return std::nullopt;
}

// Needs at least one change, because an empty SET list is not valid SQL; updateIdentifiedRow
// returns before this call when there is none.
QCoro::Task<Attempt<WriteResult>> AppViewModel::runRowUpdate(SidebarItem item, RowChanges changes,
                                                             RowIdentity identity)
{
    const QString table = qualifiedTableName(item.database, item.name);
    DatabaseService::SQLBuilder update = [table, changes, identity](const SQLQuoting &quoting) {
        QStringList assignments;
        for (const auto &[column, text] : changes)
            assignments.append(quoteIdentifier(column.field) + QStringLiteral(" = ") + sqlLiteral(text, column, quoting));
        return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + joined(assignments, ", ")
            + identity.whereClause(quoting) + QStringLiteral(" LIMIT 1");
    };
    co_return co_await runRowWrite(std::move(update), item.database);
}

// Updates one row by its key and tells the caller through the outcome what is left to do. Refusals
// and statement failures are reported here; a row that matched nothing or kept its value is only
// returned, so that the caller can reload the page before it reports.
QCoro::Task<AppViewModel::RowUpdate> AppViewModel::updateIdentifiedRow(
    SidebarItem item, QList<ColumnInfo> editable, QList<ColumnInfo> structure, QHash<QString, QString> values,
    QStringList row, QList<bool> nulls, QStringList columns, QString noIdentityMessage)
{
    QPointer<AppViewModel> self(this);
    const QHash<QString, QString> start = initialRowValues(row, nulls, columns, structure);
    if (const std::optional<QString> message = firstValidationMessage(validateEditedRow(values, editable, start))) {
        showFailure(*message, rowUpdateFailed());
        co_return RowUpdate{};
    }
    // The fallback is not allowed, so a table without a usable key is refused even when no value
    // changed.
    const std::optional<RowIdentity> identity = rowIdentity(row, columns, cachedIndexes(item), structure, false, nulls);
    if (!identity) {
        showFailure(noIdentityMessage, rowUpdateFailed());
        co_return RowUpdate{};
    }
    const RowChanges changes = rowChanges(editable, values, row, nulls, columns);
    // Only changed columns are checked, and all of them before anything is sent. A binary or
    // generated column that was left alone does not block the edit of its neighbours.
    for (const auto &change : changes) {
        if (const std::optional<QString> refusal = writeRefusal(change.first)) {
            showFailure(*refusal, rowUpdateFailed());
            co_return RowUpdate{};
        }
    }
    if (changes.isEmpty()) {
        setStatusMessage(QStringLiteral("No row changes"));
        co_return RowUpdate{RowUpdateOutcome::unchanged, std::nullopt};
    }
    const Attempt<WriteResult> ran = co_await runRowUpdate(item, changes, *identity);
    // The write has already reached its end here; leaving early only drops the report.
    if (!self)
        co_return RowUpdate{};
    if (const std::optional<QString> failure = statementFailure(ran)) {
        showFailure(*failure, rowUpdateFailed());
        co_return RowUpdate{};
    }
    const WriteResult &write = *ran.value;
    // Asks for matched rows, not affected ones: a row that already held the new values is matched
    // but not changed, and must not be called stale.
    if (matchedRows(write) == 0)
        co_return RowUpdate{RowUpdateOutcome::matchedNothing, std::nullopt};
    QList<ColumnInfo> written;
    for (const auto &change : changes)
        written.append(change.first);
    // The task gets a name first, so the temporaries among its arguments end with this declaration
    // and are not part of the awaiting expression. The parameters are taken by value and live on
    // in the coroutine.
    QCoro::Task<QString> noting =
        serverChangeNote(item, written, writtenValues(changes), write, whereAfterUpdate(*identity, changes));
    const QString note = co_await std::move(noting);
    if (!self)
        co_return RowUpdate{};
    if (note.isEmpty())
        co_return RowUpdate{RowUpdateOutcome::updated, std::nullopt};
    // A note with 0 affected rows means the row was found but ended up as it was. Typing 1.004
    // into a DECIMAL(5,2) cell that holds 1.00 is rounded to 1.00 and changes nothing.
    const RowUpdateOutcome outcome = write.affectedRows == 0 ? RowUpdateOutcome::keptByServer : RowUpdateOutcome::updated;
    co_return RowUpdate{outcome, note};
}

// Gives the reason a column cannot be written from text, or nothing when it can. Bytes are refused
// because the page holds a placeholder for them, and generated columns because the server computes
// them.
std::optional<QString> AppViewModel::writeRefusal(const ColumnInfo &column)
{
    if (column.isBinaryLike())
        return bytesNotEditedAsText();
    if (TableCopyColumns::isGenerated(column))
        return generatedNotEdited();
    return std::nullopt;
}

// Asks sqlLiteral itself instead of repeating its rules for NULL, so the answer follows what is
// really sent. The default quoting is enough, as the NULL keyword carries no quotes.
bool AppViewModel::sendsNull(const QString &value, const ColumnInfo &column)
{
    return sqlLiteral(value, column, SQLQuoting()) == nullCellText();
}

QString AppViewModel::shownAfterUpdate(const QString &value, const ColumnInfo &column)
{
    return sendsNull(value, column) ? nullCellText() : value;
}

// Reloads first and reports second, so the message appears over the current rows. The strings are
// taken by value because references could dangle once the caller's temporaries are gone.
QCoro::Task<> AppViewModel::reloadThenReport(SidebarItem item, qint64 page, QString message, QString failureStatus)
{
    QPointer<AppViewModel> self(this);
    co_await loadTableContent(std::move(item), page, false);
    if (self)
        showFailure(message, failureStatus);
}

// Saves one cell. The row is described by the cells as they were shown, because the page can be
// replaced while this waits; the row number serves for logging and as a first guess when the page
// is patched. Returns true also when the text did not change.
QCoro::Task<bool> AppViewModel::editCell(int row, int column, QString newValue, QStringList shownRow,
                                         QStringList shownColumns, QList<bool> shownNulls)
{
    QPointer<AppViewModel> self(this);
    if (!m_selectedItem || m_selectedItem->kind != SidebarItem::Kind::table) {
        showFailure(QStringLiteral("Cannot edit: only table rows can be edited"), rowUpdateFailed());
        co_return false;
    }
    // A copy, because the selection can change during any of the awaits below.
    const SidebarItem item = *m_selectedItem;
    co_await ensureQueryEditableStructure(item);
    if (!self)
        co_return false;
    // Checked after the await, since the selection and the page may have changed meanwhile. The
    // bounds are those of the shown lists, which are the ones indexed below.
    if (!isSelectedItem(item) || !m_tableData || row < 0 || column < 0 || column >= shownColumns.size()
        || column >= shownRow.size()) {
        showFailure(QStringLiteral("Cannot edit: table data changed. Reload the table and try again."), rowUpdateFailed());
        co_return false;
    }
    // Remembered before the write, so that later reloads return to the page the edit came from.
    const qint64 page = m_tableData->page;
    const QString c = shownColumns[column];
    // Comes before the metadata and refusal checks, so leaving a binary or generated cell as it
    // was raises no error.
    if (newValue == shownRow[column])
        co_return true;
    const QList<ColumnInfo> structure = cachedStructure(item);
    const ColumnInfo *found = columnNamed(structure, c);
    if (!found) {
        showFailure(QStringLiteral("Cannot edit: column metadata is unavailable for ") + c, rowUpdateFailed());
        co_return false;
    }
    const ColumnInfo info = *found;
    if (const std::optional<QString> refusal = writeRefusal(info)) {
        showFailure(*refusal, rowUpdateFailed());
        co_return false;
    }
    const QString t = item.name;
    const QString r = QString::number(row);
    qCInfo(logger).noquote().nospace() << "Saving inline cell edit [table=" << t << ", row=" << r << ", column=" << c
                                       << "]";
    if (const std::optional<QString> message = validateColumnValue(newValue, info)) {
        qCWarning(logger).noquote().nospace() << "Inline cell edit rejected by validation [table=" << t
                                              << ", column=" << c << ", error=" << *message << "]";
        co_await reloadThenReport(item, page, *message, rowUpdateFailed());
        co_return false;
    }
    const QList<IndexInfo> indexes = cachedIndexes(item);
    // Unlike the whole-row update, a cell edit may fall back to the visible values, at the price
    // of the count below.
    const std::optional<RowIdentity> identity =
        rowIdentity(shownRow, shownColumns, indexes, structure, true, shownNulls);
    if (!identity) {
        qCWarning(logger).noquote().nospace() << "Inline cell edit rejected because no usable row identity exists [table="
                                              << t << ", indexes=" << indexNames(indexes) << "]";
        showFailure(noIdentityForEdit, rowUpdateFailed());
        co_return false;
    }
    if (identity->fallback) {
        qCWarning(logger).noquote().nospace() << "Inline cell edit is using all visible columns as a fallback row identity [table="
                                              << t << ", row=" << r << ", column=" << c << "]";
        const QString verb = QStringLiteral("Cannot edit: ");
        // Identical rows are not accepted, because the edit would change an arbitrary one of them.
        // The callee has already reported a refusal, and it returns false when the view model is
        // gone, so only its result needs testing.
        if (!co_await fallbackIsUnique(item, *identity, page, verb, false, rowUpdateFailed()))
            co_return false;
    }
    const QString table = qualifiedTableName(item.database, item.name);
    qCInfo(logger).noquote().nospace() << "Executing inline cell edit update [table=" << t << ", row=" << r
                                       << ", column=" << c << "]";
    const DatabaseService::SQLBuilder update = [table, c, newValue, info, identity](const SQLQuoting &quoting) {
        return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + quoteIdentifier(c) + QStringLiteral(" = ")
            + sqlLiteral(newValue, info, quoting) + identity->whereClause(quoting) + QStringLiteral(" LIMIT 1");
    };
    const Attempt<WriteResult> ran = co_await runRowWrite(update, item.database);
    if (!self)
        co_return false;
    // An error means there is no WriteResult to look at, so this has to come before value is
    // dereferenced. A failure that the server reported is handled separately below.
    if (ran.error) {
        qCCritical(logger).noquote().nospace() << "Inline cell edit failed before MySQL returned a result. [table="
                                               << t << ", column=" << c << "]";
        // The service's own words say why (a connection that could not be
        // opened again, say), as for the other row writes.
        co_await reloadThenReport(item, page, describeError(ran.error), rowUpdateFailed());
        co_return false;
    }
    const WriteResult &write = *ran.value;
    if (const std::optional<QString> failure = statementFailure(write)) {
        qCCritical(logger).noquote().nospace() << "Inline cell edit failed [table=" << t << ", column=" << c
                                               << ", error=" << *failure << "]";
        co_await reloadThenReport(item, page, *failure, rowUpdateFailed());
        co_return false;
    }
    if (matchedRows(write) == 0) {
        qCWarning(logger).noquote().nospace() << "Inline cell edit matched no row [table=" << t << ", row=" << r
                                              << ", column=" << c << "]";
        co_await reloadThenReport(item, page, staleUpdate, rowUpdateFailed());
        co_return false;
    }
    // One cell is passed on as a list with a single change, so that it goes through the same read
    // back as a whole row.
    const RowChanges changes{{info, newValue}};
    QCoro::Task<QString> noting =
        serverChangeNote(item, {info}, writtenValues(changes), write, whereAfterUpdate(*identity, changes));
    const QString noted = co_await std::move(noting);
    if (!self)
        co_return false;
    const std::optional<QString> note = noted.isEmpty() ? std::nullopt : std::optional<QString>(noted);
    // Where the server stored something else, the page is read again to
    // show what it stored.
    if (note || !patchShownCell(item, row, column, shownRow, shownNulls, shownColumns, newValue, info)) {
        // Also reached without a note, when patchShownCell cannot find the row in the current
        // page. With a note the patch is not tried, since it would show the typed text and not the
        // stored one.
        co_await loadTableContent(item, page, false);
        if (!self)
            co_return false;
    }
    const qint64 count = write.affectedRows;
    // Both conditions are needed. A count of 0 without a note is still a success and reads "0 rows
    // updated", while a note with changed rows means that the value was saved in another form.
    if (note && count == 0) {
        qCWarning(logger).noquote().nospace() << "Inline cell edit changed nothing [table=" << t << ", row=" << r
                                              << ", column=" << c << ", warnings=" << write.warningCount << "]";
        showFailure(ServerChangeNote::notUpdated(*note), rowUpdateFailed());
        co_return false;
    }
    reportSuccess(*this, count == 1 ? QStringLiteral("1 row updated") : QString::number(count) + QStringLiteral(" rows updated"));
    // The row was saved, so the note is shown as a message but the result stays true.
    if (note)
        setErrorMessage(*note);
    qCInfo(logger).noquote().nospace() << "Inline cell edit completed [table=" << t << ", row=" << r << ", column=" << c
                                       << ", affectedRows=" << count << "]";
    co_return true;
}

// Tells whether a statement that finds its row by the visible values may be sent, and reports the
// reason when it may not. It first counts the matching rows; only when there are several and the
// caller accepts identical ones does it count how many different rows they are.
QCoro::Task<bool> AppViewModel::fallbackIsUnique(SidebarItem item, RowIdentity identity, qint64 page, QString verb,
                                                 bool allowIdentical, QString failureStatus)
{
    QPointer<AppViewModel> self(this);
    CandidateCount count = co_await countFallbackCandidates(item, identity, false);
    if (!self)
        co_return false;
    if (!count.failure && count.rows > 1 && allowIdentical) {
        const CandidateCount kinds = co_await countFallbackCandidates(item, identity, true);
        if (!self)
            co_return false;
        // Two rows that are alike in every column give 2, then 1 distinct, and pass. Rows with
        // 'abc' and 'ABC' give 2 distinct, so the first count stays and the statement is refused.
        // A failed second count replaces the first one, so that its error is reported below.
        if (kinds.failure || kinds.rows == 1)
            count = kinds;
    }
    if (count.failure) {
        showFailure(*count.failure, failureStatus);
        co_return false;
    }
    // The shown values are out of date, so the page is reloaded. With several matches the page
    // still fits the server and is left as it is.
    if (count.rows == 0) {
        const QString gone = verb + QStringLiteral("no row on the server matches the values shown any more. "
                                                   "The page was reloaded.");
        co_await reloadThenReport(item, page, gone, failureStatus);
        co_return false;
    }
    if (count.rows > 1) {
        showFailure(verb + QStringLiteral("several rows hold exactly these values and the table has no primary "
                                          "key or usable unique index, so this row cannot be told apart.")
                        + inexactColumnsNote(identity.columns, identity.structure),
                    failureStatus);
        co_return false;
    }
    co_return true;
}

// Puts a saved value into the loaded page without another query. Returns false when the row cannot
// be found there, and the caller then reloads the page.
bool AppViewModel::patchShownCell(const SidebarItem &item, int row, int column, const QStringList &shownRow,
                                  const QList<bool> &shownNulls, const QStringList &shownColumns,
                                  const QString &value, const ColumnInfo &info)
{
    // The column number was taken from shownColumns, so it points to the right cell only while the
    // page has the same columns in the same order.
    if (!isSelectedItem(item) || !m_tableData || m_tableData->columns != shownColumns)
        return false;
    const ResultRows &rows = m_tableData->rows;
    qsizetype target = -1;
    const auto isShown = [&](qsizetype i) { return rows.rowEquals(i, shownRow) && rows.nullFlags(i) == shownNulls; };
    // The row number is trusted only if the cells there are still the ones shown; after a reload
    // or a new sort order the row may be elsewhere in the page. The NULL flags are compared too,
    // as a text "NULL" and a real NULL can read the same.
    if (row < rows.rowCount() && isShown(row)) {
        target = row;
    } else {
        // Stops at the first match. If no row matches, target stays -1 and nothing is patched.
        for (qsizetype i = 0; i < rows.rowCount() && target < 0; ++i) {
            if (isShown(i))
                target = i;
        }
    }
    if (target < 0)
        return false;
    // The cell reads "NULL" exactly when the value went as NULL, which is how
    // setCell flags it; the row's other cells keep their flags.
    const QString shown = shownAfterUpdate(value, info);
    editInPlace(m_tableData, &AppViewModel::tableDataChanged,
                [&](std::optional<TableData> &data) { data->rows.setCell(target, column, shown); });
    return true;
}

// Inserts one row from typed values, reads it back where a key allows it, and reloads the page.
// Nothing is sent until all values have passed validation and no generated column is among them.
QCoro::Task<bool> AppViewModel::insertRow(QHash<QString, QString> values)
{
    QPointer<AppViewModel> self(this);
    if (!m_selectedItem)
        co_return false;
    const SidebarItem item = *m_selectedItem;
    const QList<ColumnInfo> structure = cachedStructure(item);
    if (const std::optional<QString> message = firstValidationMessage(validateEditedRow(values, structure))) {
        showFailure(*message, rowInsertFailed());
        co_return false;
    }
    QList<ColumnInfo> inserted;
    // A column missing from values is left out of the statement, so the server applies its
    // default. An auto-increment column is left out even when a value was given, which is why
    // whereAfterInsert looks it up by LAST_INSERT_ID().
    for (const ColumnInfo &column : structure) {
        if (!column.isAutoIncrement() && values.contains(column.field))
            inserted.append(column);
    }
    for (const ColumnInfo &column : std::as_const(inserted)) {
        if (TableCopyColumns::isGenerated(column)) {
            showFailure(generatedNotEdited(), rowInsertFailed());
            co_return false;
        }
    }
    const QString table = qualifiedTableName(item.database, item.name);
    const DatabaseService::SQLBuilder insert = [table, inserted, values](const SQLQuoting &quoting) {
        // Both lists are filled in the same loop, so each name keeps its literal. With no columns
        // the statement ends in () VALUES (), which MySQL accepts as a row of defaults.
        QStringList names;
        QStringList literals;
        for (const ColumnInfo &column : inserted) {
            names.append(quoteIdentifier(column.field));
            literals.append(sqlLiteral(values.value(column.field), column, quoting));
        }
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + joined(names, ", ")
            + QStringLiteral(") VALUES (") + joined(literals, ", ") + u')';
    };
    const Attempt<WriteResult> ran = co_await runRowWrite(insert, item.database);
    if (!self)
        co_return false;
    if (const std::optional<QString> failure = statementFailure(ran)) {
        showFailure(*failure, rowInsertFailed());
        co_return false;
    }
    // Follows the order of inserted, as serverChangeNote matches the two lists by position.
    RowChanges written;
    for (const ColumnInfo &column : inserted)
        written.append({column, values.value(column.field)});
    QCoro::Task<QString> noting = serverChangeNote(
        item, inserted, writtenValues(written), *ran.value, whereAfterInsert(cachedIndexes(item), structure, inserted, values));
    const QString note = co_await std::move(noting);
    if (!self)
        co_return false;
    // Stays on the current page, or loads page 0 when no table data is loaded. The new row can lie
    // on another page, so it is not certain to be visible afterwards.
    co_await loadTableContent(item, m_tableData ? m_tableData->page : 0, false);
    if (!self)
        co_return false;
    reportSuccess(*this, QStringLiteral("Row inserted"));
    // The page shows what was stored; the note says where it differs.
    if (!note.isEmpty())
        setErrorMessage(note);
    co_return true;
}

// Saves a whole row and turns the outcome of updateIdentifiedRow into a reload and a message.
// Returns true when the row was saved or nothing had changed.
QCoro::Task<bool> AppViewModel::updateRow(QHash<QString, QString> values, std::optional<QStringList> row,
                                          QList<bool> nulls, std::optional<QStringList> columns,
                                          std::optional<qint64> page)
{
    QPointer<AppViewModel> self(this);
    if (!m_selectedItem || !m_tableData)
        co_return false;
    const SidebarItem item = *m_selectedItem;
    QStringList shownRow;
    QStringList shownColumns;
    // Row and columns count only as a pair. If either is missing, the selected row of the loaded
    // page is used, and the nulls argument is replaced by that row's own flags.
    if (row && columns) {
        shownRow = *row;
        shownColumns = *columns;
    } else {
        if (!m_selectedRowIndex || *m_selectedRowIndex < 0 || *m_selectedRowIndex >= m_tableData->rows.rowCount())
            co_return false;
        shownRow = m_tableData->rows.row(*m_selectedRowIndex);
        nulls = m_tableData->rows.nullFlags(*m_selectedRowIndex);
        shownColumns = m_tableData->columns;
    }
    // Settled before the await, because m_tableData may be empty or on another page afterwards.
    const qint64 reloadPage = page.value_or(m_tableData->page);
    const QList<ColumnInfo> structure = cachedStructure(item);
    // The structure is passed twice: as the columns that may be edited and as the description used
    // to find the row.
    const RowUpdate update =
        co_await updateIdentifiedRow(item, structure, structure, values, shownRow, nulls, shownColumns, noIdentityForEdit);
    // A refusal was already reported, so no second message is shown.
    if (!self || update.outcome == RowUpdateOutcome::refused)
        co_return false;
    if (update.outcome == RowUpdateOutcome::unchanged)
        co_return true;
    if (update.outcome == RowUpdateOutcome::matchedNothing) {
        co_await reloadThenReport(item, reloadPage, staleUpdate, rowUpdateFailed());
        co_return false;
    }
    if (update.outcome == RowUpdateOutcome::keptByServer) {
        // The note can be dereferenced here, since updateIdentifiedRow returns keptByServer only
        // together with a note.
        co_await reloadThenReport(item, reloadPage, ServerChangeNote::notUpdated(*update.serverNote), rowUpdateFailed());
        co_return false;
    }
    co_await loadTableContent(item, reloadPage, false);
    if (!self)
        co_return false;
    reportSuccess(*this, QStringLiteral("Row updated"));
    // The page shows what was stored; the note says where it differs.
    if (update.serverNote)
        setErrorMessage(*update.serverNote);
    co_return true;
}

QCoro::Task<> AppViewModel::deleteSelectedRow(std::optional<int> rowIndex)
{
    if (!m_selectedItem || !m_tableData)
        co_return;
    // An index passed by the caller wins over the selection. It is checked against the loaded
    // page, so an outdated index ends quietly.
    const std::optional<int> index = rowIndex ? rowIndex : m_selectedRowIndex;
    if (!index || *index < 0 || *index >= m_tableData->rows.rowCount())
        co_return;
    // The cells are read now: the page may be replaced while the delete waits.
    const QStringList row = m_tableData->rows.row(*index);
    const QStringList columns = m_tableData->columns;
    const QList<bool> nulls = m_tableData->rows.nullFlags(*index);
    co_await deleteRow(row, columns, *index, nulls);
}

// Deletes the row that held the given cells; rowIndex is used only in the log. The identity is
// worked out before the statement is built, and a table without a usable key needs the extra count
// on the server first.
QCoro::Task<bool> AppViewModel::deleteRow(QStringList shownRow, QStringList shownColumns, int rowIndex,
                                          QList<bool> shownNulls)
{
    QPointer<AppViewModel> self(this);
    if (!m_selectedItem)
        co_return false;
    const SidebarItem item = *m_selectedItem;
    co_await ensureQueryEditableStructure(item);
    if (!self)
        co_return false;
    const std::optional<RowIdentity> identity =
        rowIdentity(shownRow, shownColumns, cachedIndexes(item), cachedStructure(item), true, shownNulls);
    if (!identity) {
        showFailure(noIdentityForDelete, rowDeleteFailed());
        co_return false;
    }
    if (identity->fallback) {
        qCWarning(logger).noquote().nospace() << "Delete row is using all visible columns as a fallback row identity [table="
                                              << item.name << ", row=" << rowIndex << "]";
        const QString verb = QStringLiteral("Cannot delete: ");
        const qint64 page = m_tableData ? m_tableData->page : 0;
        // Which of identical rows goes cannot matter.
        if (!co_await fallbackIsUnique(item, *identity, page, verb, true, rowDeleteFailed()))
            co_return false;
    }
    const QString table = qualifiedTableName(item.database, item.name);
    const DatabaseService::SQLBuilder remove = [table, identity](const SQLQuoting &quoting) {
        // LIMIT 1 matters when identical rows are accepted: of three equal rows one goes and two
        // stay.
        return QStringLiteral("DELETE FROM ") + table + identity->whereClause(quoting) + QStringLiteral(" LIMIT 1");
    };
    const Attempt<QueryResult> ran = co_await runStatement(remove, item.database);
    if (!self)
        co_return false;
    if (const std::optional<QString> failure = statementFailure(ran)) {
        showFailure(*failure, rowDeleteFailed());
        co_return false;
    }
    // Read again after the delete, because another page may have been loaded meanwhile.
    const qint64 page = m_tableData ? m_tableData->page : 0;
    if (ran.value->affectedRows == 0) {
        co_await reloadThenReport(item, page, staleDelete, rowDeleteFailed());
        co_return false;
    }
    // Cleared before the reload, as the old index would then point to the row that moved up into
    // its place.
    setSelectedRowIndex(std::nullopt);
    co_await loadTableContent(item, page, false);
    if (!self)
        co_return false;
    reportSuccess(*this, QStringLiteral("Row deleted"));
    co_return true;
}
