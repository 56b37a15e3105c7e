#pragma once

#include <QString>

// Removes the DEFINER clause from CREATE and ALTER statements and trims the
// text. Only the clause goes: string literals, quoted identifiers, comments,
// a body line that starts with the word DELIMITER and every other use of the
// word DEFINER (a column name in a routine body, say) stay byte for byte.
// Literals are read as the SQL mode the text is written for reads them.
QString stripDefiner(const QString &definition, bool noBackslashEscapes = false);

// The account of the first DEFINER clause as written (`root`@`localhost`);
// empty when there is none.
QString firstDefiner(const QString &definition, bool noBackslashEscapes = false);
