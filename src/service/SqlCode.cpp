/*
 * Reads a statement once, in the constructor, into a list of its depth-0 tokens, and answers
 * questions by index into that list. Tokens hold positions in the original text, so a range of
 * them can be copied with the parenthesised parts the list leaves out. Questions about the whole
 * depth of a statement, as in readsOnly, go back to the full text. The free functions at the end
 * read single names, numbers and quotes.
 */
#include "service/SqlCode.h"

#include "model/WholeNumber.h"
#include "service/SqlCodeReader.h"
#include "service/SqlStatementEffects.h"

namespace {

using TokenKind = SqlCodeToken::Kind;

}

SqlCode::SqlCode(QStringView text, SqlScanner::Options options)
    : m_text(text), m_options(options)
{
    SqlCodeReader reader(text, options);
    while (const std::optional<SqlCodeToken> token = reader.next()) {
        if (token->depth == 0)
            m_tokens.push_back(*token);
    }
    // The reader has gone through nested tokens too, though they were not kept, so these flags
    // cover the parenthesised parts. They are final only once the loop has reached the end.
    m_hasExecutableComment = reader.sawExecutableComment();
    m_hasBackslashInString = reader.sawBackslashInString();
    m_hasUnknownVersionGate = reader.sawUnknownVersionGate();
    m_endsInLineComment = reader.endsInLineComment();
}

// Unlike isWord and isSymbol, this needs a valid index: at() throws std::out_of_range for any
// other.
QStringView SqlCode::tokenText(qsizetype index) const
{
    const SqlCodeToken &token = m_tokens.at(index);
    return m_text.mid(token.start, token.length);
}

// A name in backticks is a QuotedName, so a column written `limit` is not taken for the keyword.
bool SqlCode::isWord(qsizetype index, QStringView keyword) const
{
    if (index < 0 || index >= size() || m_tokens[index].kind != TokenKind::Word)
        return false;
    return tokenText(index).compare(keyword, Qt::CaseInsensitive) == 0;
}

bool SqlCode::isSymbol(qsizetype index, QChar symbol) const
{
    if (index < 0 || index >= size() || m_tokens[index].kind != TokenKind::Symbol)
        return false;
    return m_text[m_tokens[index].start] == symbol;
}

qsizetype SqlCode::findTopLevelWord(QStringView keyword, qsizetype from) const
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < size(); ++i) {
        if (isWord(i, keyword))
            return i;
    }
    return -1;
}

// The LIMIT of a parenthesised subquery is not in the token list and so is not found. Only the
// token right after the keyword is read: LIMIT 5 OFFSET 10 gives 5.
std::optional<qint64> SqlCode::topLevelLimit() const
{
    const qsizetype limit = findTopLevelWord(u"LIMIT");
    if (limit < 0 || limit + 1 >= size() || m_tokens[limit + 1].kind != TokenKind::Word)
        return std::nullopt;
    return sqlUnsignedNumber(tokenText(limit + 1));
}

bool SqlCode::hasInnerSemicolon() const
{
    // The last token is left out, so "SELECT 1;" gives false and "SELECT 1; SELECT 2" gives true.
    for (qsizetype i = 0; i + 1 < size(); ++i) {
        if (isSymbol(i, u';'))
            return true;
    }
    return false;
}

QString SqlCode::firstKeyword() const
{
    if (m_tokens.empty() || m_tokens.front().kind != TokenKind::Word)
        return QString();
    return tokenText(0).toString().toUpper();
}

qsizetype SqlCode::mainStatementIndex() const
{
    if (!isWord(0, u"WITH"))
        return 0;
    // In WITH a AS (...), b AS (...) SELECT, the first ")" sets the flag, the comma clears it so
    // that b is passed over, and the second ")" sets it again, so SELECT is returned.
    bool afterClosing = false;
    for (qsizetype i = 1; i < size(); ++i) {
        if (isSymbol(i, u')')) {
            afterClosing = true;
            continue;
        }
        // "name (columns) AS (...)": the AS still belongs to the list.
        if (afterClosing && m_tokens[i].kind == TokenKind::Word && !isWord(i, u"AS"))
            return i;
        afterClosing = false;
    }
    return -1;
}

bool SqlCode::readsOnly() const
{
    // A WITH without a main statement gives -1, and a statement that opens with a parenthesis has
    // no word here; neither counts as reading only.
    const qsizetype main = mainStatementIndex();
    if (main < 0 || main >= size() || m_tokens[main].kind != TokenKind::Word)
        return false;
    const QStringView word = tokenText(main);
    // EXPLAIN ANALYZE runs the statement it explains, so it is not counted as a read.
    const bool reads = SqlScanner::isOneOf(word, {u"SELECT", u"SHOW", u"DESCRIBE", u"DESC", u"VALUES"})
        || (SqlScanner::isOneOf(word, {u"EXPLAIN"}) && !isWord(main + 1, u"ANALYZE"));
    if (!reads)
        return false;
    // INTO or a sequence call may stand inside parentheses, where the token list has nothing, so
    // the full text is read again, but only for statements that passed the keyword test.
    const SqlStatementEffects effects = statementEffects(m_text, m_options);
    return !effects.hasInto && !effects.movesSequence;
}

bool SqlCode::isUse() const
{
    return isWord(0, u"USE");
}

std::optional<QString> SqlCode::usedDatabase() const
{
    // Two tokens, or three when the last is a semicolon: "USE shop" and "USE shop;" are read, "USE
    // shop x" is not.
    const bool delimited = size() == 3 && isSymbol(2, u';');
    if (!isUse() || (size() != 2 && !delimited) || m_hasExecutableComment)
        return std::nullopt;
    return identifierAt(1);
}

std::optional<QString> SqlCode::identifierAt(qsizetype index) const
{
    if (index < 0 || index >= size())
        return std::nullopt;
    return identifierValue(tokenText(index), m_tokens[index].kind);
}

std::optional<QString> identifierValue(QStringView token, SqlCodeToken::Kind kind)
{
    if (kind == TokenKind::Word)
        return token.toString();
    // An unclosed name is refused because the last character, cut off below, would belong to the
    // name. A closed `a``b` gives a`b.
    if (kind != TokenKind::QuotedName || !isClosedQuote(token))
        return std::nullopt;
    return token.mid(1, token.size() - 2).toString().replace(QStringLiteral("``"), QStringLiteral("`"));
}

QString SqlCode::codeText(qsizetype first, qsizetype last) const
{
    QString code;
    appendCodeText(code, first, last);
    return code;
}

namespace {

// Minus signs glued to a comment are operators, but a blank after two of
// them would open a comment: each of the trailing ones gets a blank of its
// own.
void separateTrailingMinusSigns(QString &out)
{
    qsizetype first = out.size();
    while (first > 0 && out[first - 1] == u'-')
        --first;
    const qsizetype count = out.size() - first;
    if (count < 2)
        return;
    out.truncate(first);
    out += u'-';
    for (qsizetype i = 1; i < count; ++i)
        out += u" -";
}

}

void SqlCode::appendCodeText(QString &out, qsizetype first, qsizetype last) const
{
    if (first >= last)
        return;
    const qsizetype start = m_tokens[first].start;
    const qsizetype end = m_tokens[last - 1].end();
    out.reserve(out.size() + end - start);
    SqlScanner::Options options = m_options;
    // SqlCodeReader turns directives off as well; both scans must split the text alike for the
    // token positions to fit.
    options.clientDirectives = false;
    SqlScanner scanner(m_text, options);
    scanner.seek(start, m_tokens[first].inExecutableComment);
    // Code and blanks are copied in runs; each run of comments and markers
    // becomes one blank.
    qsizetype runStart = start;
    bool replaced = false;
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        if (token.start >= end)
            break;
        switch (token.kind) {
        case SqlScanner::Kind::Comment:
        case SqlScanner::Kind::ExecutableCommentStart:
        case SqlScanner::Kind::ExecutableCommentEnd:
            // The pending code goes out first, since separateTrailingMinusSigns looks at the end
            // of out.
            out += m_text.mid(runStart, token.start - runStart);
            if (!replaced) {
                separateTrailingMinusSigns(out);
                out += u' ';
            }
            replaced = true;
            runStart = token.start + token.length;
            break;
        default:
            replaced = false;
            break;
        }
    }
    // Clamped at zero because mid() takes a negative length to mean the rest of the text.
    out += m_text.mid(runStart, std::max<qsizetype>(end - runStart, 0));
}

std::optional<qint64> sqlUnsignedNumber(QStringView text)
{
    // Turns away signs and leading blanks before the number is read: "-5" and "+5" give none.
    if (text.isEmpty() || text.front() < u'0' || text.front() > u'9')
        return std::nullopt;
    return readWholeNumber(text);
}

QString joinedSql(std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (const QStringView part : parts)
        size += part.size();
    QString text;
    text.reserve(size);
    for (const QStringView part : parts)
        text += part;
    return text;
}

QStringView trimmedSql(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && SqlScanner::isBlank(text[begin]))
        ++begin;
    while (end > begin && SqlScanner::isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool isClosedQuote(QStringView quoted)
{
    if (quoted.isEmpty())
        return false;
    const QChar quote = quoted.front();
    qsizetype closing = 0;
    // The bound keeps the opening quote out of the count: a lone ` counts 0 and is unclosed, ``
    // counts 1 and is a closed empty name, and `a`` counts 2, a doubled backtick without a closing
    // one.
    while (closing + 1 < quoted.size() && quoted[quoted.size() - 1 - closing] == quote)
        ++closing;
    return closing % 2 == 1;
}
