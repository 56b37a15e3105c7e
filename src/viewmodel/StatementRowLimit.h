#pragma once

#include "model/QuerySafetyMode.h"
#include "service/SqlScanner.h"

#include <QString>
#include <QStringView>

#include <optional>

// The SQL a statement is sent as, and the row limit appended to it.
struct LimitedStatement {
    QString sql;
    std::optional<qint64> appliedLimit;
};

// The text trimmed, every run of blanks one space, in capitals.
QString normalizedSQL(QStringView text);
// The text without its last `count` user-perceived characters.
QString dropSuffixCharacters(QStringView text, qsizetype count);
// The number after the statement's own LIMIT: the first one at the top level
// of its code, never in a comment, a string or parentheses.
std::optional<qint64> statementLimitValue(QStringView text);

// The automatic row limit of a setting ("preferences.querySafetyLimit"):
// 1000 for 0, otherwise the setting within 50...100000.
qint64 automaticRowLimit(qint64 setting);
// A statement whose first keyword is SELECT, without a top-level LIMIT,
// OFFSET ... ROWS, FETCH FIRST/NEXT or INTO, gets "LIMIT n" appended (before a trailing locking clause), n being
// the tab's own limit within 1...100000 or the automatic one. Every other
// statement, and every statement of an unlimited tab, stays as it is.
// The statement is read as options say (its versioned comments as the
// server runs them).
LimitedStatement applyAutomaticRowLimit(const QString &statement, const QuerySafetyMode &mode,
                                        qint64 automaticLimit, const SqlScanner::Options &options = {});
