#pragma once

#include <QStringView>

// Whether the code units [position, position + length) of text are whole
// user-perceived characters of their own: a boundary between characters lies
// right before and right after them. A delimiter or quote followed by a
// combining mark, a zero-width joiner or a variation selector, or preceded by
// a Prepend character (U+0600 ARABIC NUMBER SIGN, say), fuses with it into one
// character and is then not a delimiter or quote.
//
// The check looks at one code point on either side, which decides every
// boundary except inside regional-indicator pairs and emoji sequences; the
// run itself must be neither.
bool isStandaloneCharacterRun(QStringView text, qsizetype position, qsizetype length);

// The number of user-perceived characters in text; a carriage return followed
// by a line feed is one.
qsizetype userPerceivedLength(QStringView text);
