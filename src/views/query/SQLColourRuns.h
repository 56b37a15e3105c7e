#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a stretch of SQL text is, for colouring.
enum class SQLColourRole : unsigned char { keyword = 1, function, string, number, comment, backtickName };

struct SQLColourRun {
    qsizetype start = 0;  // UTF-16 units
    qsizetype length = 0;
    SQLColourRole role = SQLColourRole::keyword;
    friend bool operator==(const SQLColourRun &, const SQLColourRun &) = default;
};

// The 92 keywords (some twice) and 33 function names that are coloured, in
// the order of their patterns' alternations.
const QStringList &sqlKeywords();
const QStringList &sqlFunctionNames();

// The colours of the text: six passes over the whole text, in this order,
// each later one overwriting what an earlier one coloured: keywords, function
// names before "(" (with the blanks between), single-quoted strings (a
// backslash escapes), numbers, comments ("--" to the line's end, and the
// shortest /* */), backtick names. Runs are in text order, never overlap, and
// neighbouring runs of one role are merged; uncoloured text has no run.
QList<SQLColourRun> sqlColourRuns(QStringView text);
