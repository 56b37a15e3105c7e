#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringView>

// The service's log, "com.tallowmere.sqlvexel".
Q_DECLARE_LOGGING_CATEGORY(serviceLog)

// The statement with the content of every string literal ('...' and "..."),
// hexadecimal or bit literal (0x..., 0b...) and comment replaced by ***, so
// logged SQL never shows the values it carries. The literals are read as the
// connection's SQL mode reads them.
QString maskedSQLForLog(QStringView sql, bool noBackslashEscapes = false);

// Runs of whitespace as one space, trimmed, cut after length characters (as
// a reader counts them) with "..." appended.
QString shortenedSQL(const QString &sql, qsizetype length);

// shortenedSQL at 140 characters.
QString shortenedSQLForLog(const QString &sql);
