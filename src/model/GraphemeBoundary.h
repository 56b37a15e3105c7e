#pragma once

#include <QStringView>

// Whether a boundary between user-perceived characters lies between two
// adjacent code points, decided from their Unicode properties alone: carriage
// return and line feed stay together; controls stand alone; a combining mark,
// spacing mark, zero-width joiner, variation selector or emoji modifier joins
// the code point before it; a Prepend character (U+0600 ARABIC NUMBER SIGN,
// say) joins the one after it. Hangul syllable, regional-indicator and emoji
// ZWJ sequences, which only ever join code points from U+1100 up, are not
// looked at. The answer does not depend on the text around the pair, unlike
// Qt's finder, which tailors boundaries by the script of the surrounding run.
bool isCharacterBoundary(char32_t before, char32_t after);

// Whether the code units [position, position + length) of text are whole
// user-perceived characters of their own, by isCharacterBoundary at both
// edges: a delimiter or quote followed by a combining mark, or preceded by a
// Prepend character, fuses with it into one character and is then not a
// delimiter or quote.
bool isStandaloneCharacterRun(QStringView text, qsizetype position, qsizetype length);

// The number of user-perceived characters in text; a carriage return followed
// by a line feed is one.
qsizetype userPerceivedLength(QStringView text);
