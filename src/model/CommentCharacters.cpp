/*
 * Finds the first code point above U+FFFF in a comment and words the refusal around it.
 */
#include "model/CommentCharacters.h"

std::optional<QString> commentCharacterRefusal(const QString &comment)
{
    for (const char32_t c : comment.toUcs4()) {
        // toUcs4 has joined surrogate pairs, so an emoji is one value here; U+FFFF is the last
        // code point that fits three UTF-8 bytes.
        if (c <= 0xFFFF)
            continue;
        return QStringLiteral("The comment cannot hold \u201C") + QString::fromUcs4(&c, 1) + QStringLiteral("\u201D (U+") +
               QString::number(c, 16).toUpper() +
               QStringLiteral("): the server keeps comments in 3-byte UTF-8 and would store it as \u201C?\u201D.");
    }
    return std::nullopt;
}
