/*
 * Walks the tokens of a definition and returns the refusal for the first string literal directly
 * after the word COMMENT that commentCharacterRefusal() turns down; a COMMENT followed by another
 * token is passed over.
 */
#include "service/ObjectCommentCheck.h"

#include "model/CommentCharacters.h"
#include "service/SqlCode.h"

std::optional<QString> objectCommentRefusal(QStringView definition, SqlScanner::Options options)
{
    options.clientDirectives = false;
    const SqlCode code(definition, options);
    for (qsizetype i = 0; i + 1 < code.size(); ++i) {
        if (!code.isWord(i, u"COMMENT") || code.tokens()[size_t(i + 1)].kind != SqlCodeToken::Kind::String)
            continue;
        if (std::optional<QString> refusal = commentCharacterRefusal(code.tokenText(i + 1).toString()))
            return refusal;
    }
    return std::nullopt;
}
