#pragma once

#include "model/CSVImportDocument.h"
#include "model/SidebarItem.h"
#include "service/BulkRows.h"
#include "service/SQLQuoting.h"
#include "viewmodel/CSVColumnMapping.h"
#include "viewmodel/CSVImportOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <span>

// The INSERT statement of one batch of a CSV import, in one of two forms:
// as text, written on the service's worker with the quoting of the
// connection it goes to, every value a quoted literal except NULL and BIT
// numbers; or, where the server runs bulk writes, one statement with a ? per
// column and the batch's values apart from it, each a string or NULL. Either
// way an empty value becomes NULL only for a nullable column while empty
// values count as NULL, a BIT column's value is the number it reads as
// (bare, or a bound text cast to a number: a quoted '5' would store the
// byte 0x35), and the server converts every other value as it would a
// literal.
//
// Duplicate keys: abort sends a plain INSERT, so a duplicate fails the batch.
// skip sends INSERT IGNORE: a row whose key exists is left untouched and
// fires no trigger (ON DUPLICATE KEY UPDATE would fire the UPDATE
// triggers); the server then also turns a bad value of another row into a
// warning instead of an error, which the import reports. replace updates the mapped columns of the
// existing row in place, where REPLACE would delete it (and its ON DELETE
// CASCADE children, and every other row it collides with) and reset the
// unmapped columns.
class CSVImportStatement {
public:
    CSVImportStatement(const SidebarItem &table, const QList<CSVColumnMapping::ResolvedColumn> &columns,
                       const CSVImportOptions &options);

    // The statement for the given document rows, in their order, as UTF-8.
    QByteArray sql(const CSVImportDocument &document, std::span<const qsizetype> rows,
                const SQLQuoting &quoting) const;

    // The statement with one ? per column, for bulk writes.
    QByteArray bulkStatement() const;
    // The given document rows' values for bulkStatement, in their order.
    BulkRows bulkRows(const CSVImportDocument &document, std::span<const qsizetype> rows) const;

    // Why the rows cannot go, checked before any is sent: the first value of
    // a BIT column that is no whole number ("Row 3: `flags` expects a bit
    // value, not 'x'."), rows counted from 1 as given after rowsBefore
    // others; none when all can. Reads every row: called off the main thread.
    std::optional<QString> refusal(const CSVImportDocument &document, std::span<const qsizetype> rows,
                                   qint64 rowsBefore = 0) const;
    // Whether refusal can turn any row away: only a BIT column's values can.
    bool mayRefuse() const;

private:
    // Hands onValue each value of the rows in order, row by row: an empty
    // view with null set for NULL, a BIT value as its decimal number with
    // number set (one that reads as no number as it stands, with neither
    // set: refusal() turns those away before any statement is made).
    template <typename OnValue>
    void forEachValue(const CSVImportDocument &document, std::span<const qsizetype> rows,
                      const OnValue &onValue) const;

    struct Column {
        int source = 0;
        bool nullable = false;
        bool bit = false;
        QString name;
    };

    QByteArray m_head;  // "INSERT INTO `db`.`t` (`a`, `b`) VALUES "
    QByteArray m_placeholders;  // "(?, ?)"
    QByteArray m_tail;  // the ON DUPLICATE KEY UPDATE clause, if any
    QList<Column> m_columns;
    bool m_trimWhitespace = false;
    bool m_emptyAsNull = false;
};
