#pragma once

#include <QStringView>

// A statement whose rows make the result a grid: the trimmed, upper-cased
// text begins with SELECT, SHOW, DESCRIBE, EXPLAIN or DESC (a plain prefix
// test, so "(SELECT" and "WITH" are not, "DESCENT" is).
bool isSelectLike(QStringView sql);

// A statement that only reads, so sending it again after a lost connection
// cannot change data twice: after leading whitespace and comments, SELECT,
// SHOW, DESCRIBE, DESC, EXPLAIN (not EXPLAIN ANALYZE, which runs the
// statement) or USE as a whole word.
bool isReadOnlyStatement(QStringView sql);
