#pragma once

#include <QString>

// Removes the DEFINER clause from CREATE and ALTER statements and the
// command-line client's DELIMITER lines, and trims the text. Only code is
// touched: string literals, quoted identifiers, comments and every other use
// of the word DEFINER (a column name in a routine body, say) stay byte for
// byte. Without a clause or DELIMITER line the text is only trimmed.
QString stripDefiner(const QString &definition);
