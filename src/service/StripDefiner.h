#pragma once

#include <QString>

// Removes the statement's own DEFINER clause (in the head of a CREATE or
// ALTER) and trims the text. Only that clause goes: string literals, quoted
// identifiers, comments, a body line that starts with the word DELIMITER,
// every other use of the word DEFINER (a column name in a routine body, say)
// and the DEFINER clause of a statement inside a routine body stay byte for
// byte.
// Literals are read as the SQL mode the text is written for reads them.
QString stripDefiner(const QString &definition, bool noBackslashEscapes = false);

// The account of the statement's own DEFINER clause as written (`root`@`localhost`);
// empty when there is none.
QString firstDefiner(const QString &definition, bool noBackslashEscapes = false);
