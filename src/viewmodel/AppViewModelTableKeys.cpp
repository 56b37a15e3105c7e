/*
 * Builds the ALTER TABLE statements for indexes, foreign keys and table options, and reads the
 * collations and engines the server offers. Each change is checked here and then handed to
 * runSchemaChange() as a builder that returns the SQL. Identifiers are quoted, while words that
 * must stand bare are matched against a pattern or a fixed list. updateTableOptions() compares its
 * input with tableOptionsBaseline() and sends only the differences. The choice lists share a
 * generation counter, through which clearTableOptionChoices() makes a running read drop its
 * result.
 */
#include "viewmodel/AppViewModel.h"

#include "model/CommentCharacters.h"
#include "model/StrictUtf8.h"
#include "service/SQLQuoting.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/SchemaChangeText.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Keeps the caller's order, which matters for an index: one on (a, b) serves a search by a alone,
// but not one by b alone.
QString quotedList(const QStringList &names)
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString &name : names)
        quoted.append(quoteIdentifier(name));
    return quoted.join(QStringLiteral(", "));
}

// Engine and collation names go into the statement unquoted.
bool isPlainWord(const QString &text)
{
    // Callers trim first, since $ also matches before a final line break. They also skip empty
    // text, which this pattern refuses.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    return word.match(text).hasMatch();
}

// The comparison is exact, so "cascade" in lower case or "SET  NULL" with two spaces is refused.
bool isForeignKeyRule(const QString &rule)
{
    static const QStringList rules{QStringLiteral("RESTRICT"), QStringLiteral("CASCADE"), QStringLiteral("SET NULL"),
                                   QStringLiteral("NO ACTION")};
    return rules.contains(rule);
}

// An empty list stands for a table without a primary key; updateTableOptions() then adds a key
// without dropping one.
QStringList primaryKeyColumns(const QList<IndexInfo> &indexes)
{
    for (const IndexInfo &index : indexes) {
        if (index.isPrimary)
            return index.columns;
    }
    return {};
}

}

// What the table's options are now, as the options sheet shows them.
struct AppViewModel::TableOptionsBaseline {
    QString engine;
    QString collation;
    QString comment;
    QStringList primaryKey;
};

// The result is empty when a lookup failed, which has been shown by then, or when the view model
// is gone. The cached values serve only for the selected table with its details loaded.
QCoro::Task<std::optional<AppViewModel::TableOptionsBaseline>> AppViewModel::tableOptionsBaseline(SidebarItem table)
{
    std::optional<TableDetails> details;
    QList<IndexInfo> indexes;
    if (isSelectedItem(table) && m_tableDetails) {
        details = m_tableDetails;
        indexes = cachedIndexes(table);
    } else {
        // Another table is on screen: what this one holds is read afresh.
        QPointer<AppViewModel> self(this);
        // Both lookups are requested before the first await, so the index request does not wait
        // for the details. Both outcomes are in before errors are judged, and when both fail the
        // details' error is the one shown.
        QFuture<TableDetails> detailsLookup = m_db->loadTableDetails(table.database, table.name, false);
        QFuture<QList<IndexInfo>> indexLookup = m_db->listIndexes(table.database, table.name);
        const Attempt<TableDetails> loaded = co_await attempt(awaitFuture(detailsLookup));
        const Attempt<QList<IndexInfo>> listed = co_await attempt(awaitFuture(indexLookup));
        if (!self)
            co_return std::nullopt;
        if (loaded.error || listed.error) {
            showFailure(describeError(loaded.error ? loaded.error : listed.error), schemaChangeFailed());
            co_return std::nullopt;
        }
        details = loaded.value;
        indexes = *listed.value;
    }
    TableOptionsBaseline baseline{details->engine.value_or(QStringLiteral("InnoDB")), details->collation.value_or(QString()),
                                  details->comment.value_or(QString()), primaryKeyColumns(indexes)};
    co_return baseline;
}

QCoro::Task<> AppViewModel::createIndex(SidebarItem table, QString name, QString kind, QStringList columns)
{
    if (table.kind == SidebarItem::Kind::view || columns.isEmpty())
        co_return;
    setErrorMessage(std::nullopt);
    // Any kind other than the two exact words below, an empty one included, gives a plain index.
    QString clause = QStringLiteral(" ADD INDEX ");
    if (kind == u"UNIQUE")
        clause = QStringLiteral(" ADD UNIQUE INDEX ");
    else if (kind == u"FULLTEXT")
        clause = QStringLiteral(" ADD FULLTEXT INDEX ");
    const QString sql = alterTable(table) + clause + quoteIdentifier(name) + QStringLiteral(" (") + quotedList(columns) + u')';
    // The text holds no string literal, so the builder needs nothing from the session's quoting
    // and returns its own copy of the finished statement.
    DatabaseService::SQLBuilder build = [sql](const SQLQuoting &) { return sql; };
    co_await runSchemaChange(table, std::move(build), QStringLiteral("Index created"));
}

QCoro::Task<> AppViewModel::dropIndex(SidebarItem table, IndexInfo index)
{
    if (table.kind == SidebarItem::Kind::view)
        co_return;
    setErrorMessage(std::nullopt);
    // A primary key is dropped by its own clause, without a name.
    const QString clause =
        index.isPrimary ? QStringLiteral(" DROP PRIMARY KEY") : QStringLiteral(" DROP INDEX ") + quoteIdentifier(index.name);
    const QString sql = alterTable(table) + clause;
    DatabaseService::SQLBuilder build = [sql](const SQLQuoting &) { return sql; };
    co_await runSchemaChange(table, std::move(build), QStringLiteral("Index dropped"));
}

// The referenced table is qualified with this table's database, so a key into another database
// cannot be made here. Only the constraint's name is trimmed; the column and table names are used
// exactly as given.
QCoro::Task<> AppViewModel::createForeignKey(SidebarItem table, QString name, QString column, QString referencedTable,
                                             QString referencedColumn, QString onDelete, QString onUpdate)
{
    const QString trimmedName = name.trimmed();
    if (table.kind == SidebarItem::Kind::view || trimmedName.isEmpty())
        co_return;
    // The rules go into the statement as words.
    if (!isForeignKeyRule(onDelete) || !isForeignKeyRule(onUpdate)) {
        // Names the rule that failed, onDelete first: CASCADE with "SET DEFAULT" for onUpdate
        // reports SET DEFAULT.
        showFailure(QStringLiteral("Invalid foreign key rule: ") + (isForeignKeyRule(onDelete) ? onUpdate : onDelete),
                    schemaChangeFailed());
        co_return;
    }
    setErrorMessage(std::nullopt);
    // One line: a line break inside a name is part of the name.
    const QString sql = alterTable(table) + QStringLiteral(" ADD CONSTRAINT ") + quoteIdentifier(trimmedName) +
                        QStringLiteral(" FOREIGN KEY (") + quoteIdentifier(column) + QStringLiteral(") REFERENCES ") +
                        qualifiedTableName(table.database, referencedTable) + QStringLiteral(" (") +
                        quoteIdentifier(referencedColumn) + QStringLiteral(") ON DELETE ") + onDelete +
                        QStringLiteral(" ON UPDATE ") + onUpdate;
    DatabaseService::SQLBuilder build = [sql](const SQLQuoting &) { return sql; };
    co_await runSchemaChange(table, std::move(build), QStringLiteral("Foreign key created"));
}

// MySQL keeps the index behind the key when the constraint goes; removing that is a separate
// dropIndex().
QCoro::Task<> AppViewModel::dropForeignKey(SidebarItem table, ForeignKeyInfo key)
{
    if (table.kind == SidebarItem::Kind::view)
        co_return;
    setErrorMessage(std::nullopt);
    const QString sql = alterTable(table) + QStringLiteral(" DROP FOREIGN KEY ") + quoteIdentifier(key.name);
    DatabaseService::SQLBuilder build = [sql](const SQLQuoting &) { return sql; };
    co_await runSchemaChange(table, std::move(build), QStringLiteral("Foreign key dropped"));
}

// An empty engine or collation leaves that option alone, whereas an empty comment or key list is a
// real value that clears what the table has. The text checks come before the baseline is read, so
// refused input costs no lookup.
QCoro::Task<> AppViewModel::updateTableOptions(SidebarItem table, QString engine, QString collation, QString comment,
                                               QStringList primaryKeyColumns)
{
    if (table.kind == SidebarItem::Kind::view)
        co_return;
    const QString trimmedEngine = engine.trimmed();
    const QString trimmedCollation = collation.trimmed();
    // Captures this without a guard, which holds because it is called only before the first
    // co_await.
    const auto refuse = [this](const QString &message) {
        showFailure(message, schemaChangeFailed());
    };
    if (!trimmedEngine.isEmpty() && !isPlainWord(trimmedEngine)) {
        refuse(QStringLiteral("Invalid engine name: ") + trimmedEngine);
        co_return;
    }
    if (!trimmedCollation.isEmpty() && !isPlainWord(trimmedCollation)) {
        refuse(QStringLiteral("Invalid collation name: ") + trimmedCollation);
        co_return;
    }
    if (const std::optional<QString> refusal = commentCharacterRefusal(comment)) {
        refuse(*refusal);
        co_return;
    }
    QPointer<AppViewModel> self(this);
    const std::optional<TableOptionsBaseline> baseline = co_await tableOptionsBaseline(table);
    if (!self || !baseline)
        co_return;

    // The server refuses COMMENT = NULL; the bare word meant no comment.
    const QString newComment = comment == u"NULL" ? QString() : comment;
    QStringList clauses;
    // Letter case does not make a change: "innodb" for a table on InnoDB adds no clause and so
    // causes no rebuild.
    if (!trimmedEngine.isEmpty() && trimmedEngine.compare(baseline->engine, Qt::CaseInsensitive) != 0)
        clauses.append(QStringLiteral("ENGINE = ") + trimmedEngine);
    // DEFAULT COLLATE sets what columns added later inherit; existing columns keep their
    // collation.
    if (!trimmedCollation.isEmpty() && trimmedCollation.compare(baseline->collation, Qt::CaseInsensitive) != 0)
        clauses.append(QStringLiteral("DEFAULT COLLATE = ") + trimmedCollation);
    const bool commentChanged = newComment != baseline->comment;
    // A key is the same key in any order of ticking: only a changed set of
    // columns rebuilds it.
    const QStringList &currentKey = baseline->primaryKey;
    QStringList keyClauses;
    if (QSet<QString>(primaryKeyColumns.begin(), primaryKeyColumns.end()) !=
        QSet<QString>(currentKey.begin(), currentKey.end())) {
        // Drop and add travel in one ALTER, so a refused new key leaves the old one in place. With
        // key (a, b) and a, c chosen, both clauses are made; with nothing chosen, only the drop.
        if (!currentKey.isEmpty())
            keyClauses.append(QStringLiteral("DROP PRIMARY KEY"));
        if (!primaryKeyColumns.isEmpty())
            keyClauses.append(QStringLiteral("ADD PRIMARY KEY (") + quotedList(primaryKeyColumns) + u')');
    }
    // Without a difference the ALTER would have no clause, so success is reported without asking
    // the server. Past this point at least one clause exists.
    if (clauses.isEmpty() && !commentChanged && keyClauses.isEmpty()) {
        setErrorMessage(std::nullopt);
        setStatusMessage(QStringLiteral("Table options updated"));
        co_return;
    }
    // A new key column becomes NOT NULL: a lenient session would store its
    // NULLs as 0 or '' with a warning afterwards, so the change runs strict
    // and the server refuses it while a NULL would be altered.
    const QString alter = (primaryKeyColumns.isEmpty() || keyClauses.isEmpty()
                               ? QString()
                               : QStringLiteral("SET STATEMENT sql_mode = CONCAT(@@sql_mode, ',STRICT_ALL_TABLES') FOR "))
                          + alterTable(table);
    // The comment is the only string literal, and how it is escaped depends on the session, so its
    // clause is written when the builder runs. Everything is captured by value for that reason.
    DatabaseService::SQLBuilder build = [alter, clauses, commentChanged, newComment,
                                         keyClauses](const SQLQuoting &quoting) {
        QStringList all = clauses;
        if (commentChanged)
            all.append(QStringLiteral("COMMENT = ") + quoting.literal(newComment));
        // An engine, a comment and a new key give "ENGINE = X, COMMENT = 'y', DROP PRIMARY KEY,
        // ADD PRIMARY KEY (...)" after the table's name.
        return alter + u' ' + (all + keyClauses).join(QStringLiteral(", "));
    };
    co_await runSchemaChange(table, std::move(build), QStringLiteral("Table options updated"));
}

// Takes the table before the database, the reverse of describeColumns(). The await is not wrapped
// in attempt(), so a failed read throws to the caller.
QCoro::Task<QStringList> AppViewModel::loadReferencedColumns(QString table, QString database)
{
    QFuture<QList<ColumnInfo>> lookup = m_db->describeColumns(database, table);
    const QList<ColumnInfo> columns = co_await awaitFuture(std::move(lookup));
    QStringList names;
    names.reserve(columns.size());
    for (const ColumnInfo &column : columns)
        names.append(column.field);
    co_return names;
}

QCoro::Task<> AppViewModel::loadTableOptionChoices()
{
    const quint64 generation = m_tableOptionChoicesGeneration;
    const bool listed = m_serverCollations.state == ServerNameList::State::listed &&
                        m_serverEngines.state == ServerNameList::State::listed;
    // Nothing is read while disconnected, when both lists are there, or while a read of this
    // generation is running. A list marked unreadable does not count as listed, so a later call
    // tries again.
    if (!m_isConnected || listed || m_tableOptionChoicesRead == generation)
        co_return;
    m_tableOptionChoicesRead = generation;
    QPointer<AppViewModel> self(this);
    // Built outside the co_await: GCC 12 destroys temporaries of a co_await
    // expression twice.
    const QString showCollation = QStringLiteral("SHOW COLLATION");
    std::function<bool(const ResultRow &)> everyCollation = [](const ResultRow &) { return true; };
    const std::optional<QStringList> collations = co_await readServerNames(showCollation, everyCollation);
    // If the lists were cleared meanwhile, say from generation 4 to 5, this read returns without
    // touching the marker, which may belong to a newer read by now.
    if (!self || m_tableOptionChoicesGeneration != generation)
        co_return;
    // An engine compiled in but switched off (Support NO or DISABLED) refuses
    // every table.
    const QString showEngines = QStringLiteral("SHOW ENGINES");
    std::function<bool(const ResultRow &)> usableEngine = [](const ResultRow &row) {
        // SHOW ENGINES has the name in column 0 and Support in column 1. A row without the second
        // column yields an empty view and is left out.
        const QByteArrayView support = row.columnCount() > 1 ? row.value(1) : QByteArrayView();
        return support == QByteArrayView("YES") || support == QByteArrayView("DEFAULT");
    };
    const std::optional<QStringList> engines = co_await readServerNames(showEngines, usableEngine);
    if (!self || m_tableOptionChoicesGeneration != generation)
        co_return;
    // Frees the marker whatever the outcome; otherwise the check at the top would block every
    // retry in this generation. The two lists are then set independently, so a failure of one does
    // not discard the other.
    m_tableOptionChoicesRead.reset();
    setServerCollations(collations ? ServerNameList::listed(*collations) : ServerNameList::unreadable());
    setServerEngines(engines ? ServerNameList::listed(*engines) : ServerNameList::unreadable());
}

void AppViewModel::clearTableOptionChoices()
{
    ++m_tableOptionChoicesGeneration;
    // Lets a new read start at once, even while the old one is still waiting for the server.
    m_tableOptionChoicesRead.reset();
    setServerCollations({});
    setServerEngines({});
}

// Collects column 0 of the rows that keep accepts, skipping NULL names. A failed query gives an
// empty optional and drops the names gathered so far, while an empty list means that the query ran
// and no row qualified.
QCoro::Task<std::optional<QStringList>> AppViewModel::readServerNames(QString sql,
                                                                       std::function<bool(const ResultRow &)> keep)
{
    // Shared with the row handler, so the list stays alive for the query even if this coroutine is
    // destroyed first.
    auto names = std::make_shared<QStringList>();
    const DatabaseService::RowHandler onRow = [names, keep](const ResultRow &row) {
        if (row.columnCount() > 0 && !row.isNull(0) && keep(row))
            names->append(utf8Text(row.value(0)));
    };
    QFuture<void> read = m_db->runSimpleQuery(sql, std::nullopt, onRow);
    const Attempt<void> outcome = co_await attempt(awaitFuture(std::move(read)));
    if (outcome.error)
        co_return std::nullopt;
    co_return *names;
}
