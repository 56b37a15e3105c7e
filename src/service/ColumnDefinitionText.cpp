/*
 * Splits a column's element of a CREATE TABLE text into name, type and clauses, and lets single
 * parts change while the rest stays as written. forEachColumn finds the elements, unitsOf groups
 * the scanner's tokens, and parse walks the groups with a UnitCursor, giving no result where the
 * parts cannot be told apart. The setters edit the stored pieces, which render and definition join
 * again. Blanks and comments are stored with the clause that follows them, so joining adds no
 * separators. Scanners and cursors only view the text, which must outlive them; the parsed parts
 * are copies.
 */
#include "service/ColumnDefinitionText.h"

#include "service/SqlScanner.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

// A token of an element, with a parenthesised group or an executable comment
// taken whole.
struct Unit {
    enum class Kind { trivia, word, quoted, symbol, group, executable };
    Kind kind = Kind::symbol;
    // Offsets into the text that was split; end is one past the last character.
    qsizetype start = 0;
    qsizetype end = 0;
};

const SqlScanner::Options showCreateOptions{true, false};

// Splits text into units: "decimal(10,2) NOT NULL" becomes a word, a group, trivia, a word, trivia
// and a word. What stands inside a group or an executable comment is not split further; a caller
// that needs it scans the unit's text again.
QList<Unit> unitsOf(QStringView text)
{
    QList<Unit> units;
    SqlScanner scanner(text, showCreateOptions);
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        const qsizetype start = token.start;
        qsizetype end = token.start + token.length;
        Unit::Kind kind = Unit::Kind::symbol;
        switch (token.kind) {
        case SqlScanner::Kind::Whitespace:
        case SqlScanner::Kind::Comment:
        case SqlScanner::Kind::ClientDirective:
            kind = Unit::Kind::trivia;
            break;
        case SqlScanner::Kind::Word:
            kind = Unit::Kind::word;
            break;
        case SqlScanner::Kind::Quoted:
            kind = Unit::Kind::quoted;
            break;
        case SqlScanner::Kind::ExecutableCommentStart:
            kind = Unit::Kind::executable;
            // A comment that is never closed runs to the end of the text.
            while (!scanner.atEnd()) {
                const SqlScanner::Token inner = scanner.next();
                end = inner.start + inner.length;
                if (inner.kind == SqlScanner::Kind::ExecutableCommentEnd)
                    break;
            }
            break;
        case SqlScanner::Kind::ExecutableCommentEnd:
            break;
        case SqlScanner::Kind::Symbol:
            if (text[start] != u'(')
                break;
            kind = Unit::Kind::group;
            // Counts nested parentheses, so "(a + (b))" is one group. A parenthesis inside a
            // string does not count, as it is part of a quoted token. A group left open takes the
            // rest of the text.
            for (int depth = 1; depth > 0 && !scanner.atEnd();) {
                const SqlScanner::Token inner = scanner.next();
                end = inner.start + inner.length;
                if (SqlScanner::isSymbol(text, inner, u'('))
                    ++depth;
                else if (SqlScanner::isSymbol(text, inner, u')'))
                    --depth;
            }
            break;
        }
        // Neighbouring trivia become one unit, so that the cursor gets past a mix of blanks and
        // comments in a single step.
        if (kind == Unit::Kind::trivia && !units.isEmpty() && units.last().kind == Unit::Kind::trivia)
            units.last().end = end;
        else
            units.append(Unit{kind, start, end});
    }
    return units;
}

// Words that open a table element other than a column.
bool opensOtherElement(QStringView word)
{
    // Asked only for bare words: a column named `key` is quoted in the text and is still taken as
    // a column.
    return SqlScanner::isOneOf(word, {u"PRIMARY", u"KEY", u"INDEX", u"UNIQUE", u"CONSTRAINT", u"FOREIGN", u"CHECK",
                                      u"FULLTEXT", u"SPATIAL", u"PERIOD", u"VECTOR"});
}

bool isTypeAttribute(QStringView word)
{
    // Words that continue a type after its name and length, so "int(10) unsigned zerofill" is read
    // as one type.
    return SqlScanner::isOneOf(word, {u"SIGNED", u"UNSIGNED", u"ZEROFILL", u"BINARY", u"ASCII", u"UNICODE", u"BYTE"});
}

bool opensCharacterSet(QStringView word)
{
    return SqlScanner::isOneOf(word, {u"CHARACTER", u"CHARSET", u"COLLATE"});
}

// Words of an expression that never name a column, however it is called.
bool isExpressionKeyword(QStringView word)
{
    return SqlScanner::isOneOf(word, {u"AND", u"OR", u"NOT", u"XOR", u"IS", u"NULL", u"IN", u"LIKE", u"BETWEEN", u"DIV",
                                      u"MOD", u"REGEXP", u"RLIKE", u"TRUE", u"FALSE", u"CASE", u"WHEN", u"THEN", u"ELSE",
                                      u"END", u"ESCAPE", u"BINARY", u"COLLATE"});
}

// A bare word comes back as it is. In a quoted name the outer quotes go and a doubled quote
// becomes one: `a``b` is read as a`b. The token must not be empty, since its first character is
// looked at.
QString unquotedIdentifier(QStringView token)
{
    const QChar quote = token.front();
    if (quote != u'`' && quote != u'"')
        return token.toString();
    QStringView inner = token.mid(1);
    if (inner.size() > 0 && inner.back() == quote)
        inner.chop(1);
    QString name = inner.toString();
    name.replace(QString(2, quote), QString(quote));
    return name;
}

bool isIdentifierToken(QStringView token)
{
    // Single quotes are missing on purpose: they enclose a string, not a name.
    return !token.isEmpty() && (token.front() == u'`' || token.front() == u'"');
}

// The end of a number written from pos ([sign] digits [. digits] [e [sign] digits]),
// or pos when none stands there.
qsizetype numberEnd(QStringView text, qsizetype pos)
{
    qsizetype i = pos;
    const auto digits = [&text](qsizetype from) {
        while (from < text.size() && text[from] >= u'0' && text[from] <= u'9')
            ++from;
        return from;
    };
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const qsizetype mantissa = i;
    i = digits(i);
    if (i < text.size() && text[i] == u'.')
        i = digits(i + 1);
    // At least one digit must have been read. For "-." the mantissa starts at 1 and reading stops
    // at 2 with only the point passed, so no number stands here; ".5" and "5." both count.
    if (i == mantissa || (i == mantissa + 1 && text[mantissa] == u'.'))
        return pos;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == u'-' || text[exponent] == u'+'))
            ++exponent;
        const qsizetype end = digits(exponent);
        // An exponent without digits is left out: in "1e+" the number ends after the 1.
        if (end > exponent)
            i = end;
    }
    return i;
}

// Reads the element's units from a cursor, skipping trivia where asked.
class UnitCursor {
public:
    UnitCursor(QStringView text, QList<Unit> units)
        : m_text(text)
        , m_units(std::move(units))
    {
    }

    bool atEnd() const { return m_index >= m_units.size(); }
    const Unit &unit() const { return m_units[m_index]; }
    QStringView textOf(const Unit &unit) const { return m_text.mid(unit.start, unit.end - unit.start); }
    QStringView current() const { return textOf(unit()); }
    bool is(Unit::Kind kind) const { return !atEnd() && unit().kind == kind; }
    bool isWord(QStringView word) const
    {
        return is(Unit::Kind::word) && current().compare(word, Qt::CaseInsensitive) == 0;
    }
    qsizetype index() const { return m_index; }
    void setIndex(qsizetype index) { m_index = index; }
    void advance() { ++m_index; }
    // The trivia here, consumed.
    QString takeTrivia()
    {
        // Away from trivia this gives an empty text and the cursor stays, so callers need not look
        // first.
        if (!is(Unit::Kind::trivia))
            return {};
        const QString trivia = current().toString();
        advance();
        return trivia;
    }
    // The next unit that is not trivia, consumed up to it.
    void skipTrivia()
    {
        if (is(Unit::Kind::trivia))
            advance();
    }
    // Moves to the unit that starts at pos; false when none does.
    bool moveTo(qsizetype pos)
    {
        // Goes back first and then forward, so the target may lie on either side of the cursor.
        while (m_index > 0 && m_units[m_index - 1].start >= pos)
            --m_index;
        while (!atEnd() && unit().start < pos)
            advance();
        // The end of the text is a valid target, reached when a number closes the element. For a
        // position inside a unit the result is false and the cursor stands behind that unit.
        return atEnd() ? pos == m_text.size() : unit().start == pos;
    }
    qsizetype position() const { return atEnd() ? m_text.size() : unit().start; }
    QStringView text() const { return m_text; }

private:
    QStringView m_text;
    QList<Unit> m_units;
    qsizetype m_index = 0;
};

// The end of the term after DEFAULT, the cursor at it; -1 when none stands there.
qsizetype defaultTermEnd(UnitCursor &cursor)
{
    if (cursor.atEnd())
        return -1;
    const qsizetype start = cursor.unit().start;
    // A number is read from the characters, because its sign, point and exponent may be spread
    // over several tokens. The cursor is then set behind it; if the number ends in the middle of a
    // unit, the term is refused.
    if (const qsizetype number = numberEnd(cursor.text(), start); number > start)
        return cursor.moveTo(number) ? number : -1;
    if (cursor.is(Unit::Kind::quoted) || cursor.is(Unit::Kind::group)) {
        const qsizetype end = cursor.unit().end;
        cursor.advance();
        return end;
    }
    if (!cursor.is(Unit::Kind::word))
        return -1;
    // A character set introducer such as _utf8mb4 may be separated from its string by blanks.
    // After another word only a string or group that follows at once belongs to the term, as in
    // current_timestamp(6).
    const bool introducer = cursor.current().startsWith(u'_');
    qsizetype end = cursor.unit().end;
    cursor.advance();
    const qsizetype afterWord = cursor.index();
    if (introducer)
        cursor.skipTrivia();
    if ((cursor.is(Unit::Kind::quoted) && cursor.current().front() == u'\'') ||
        (cursor.is(Unit::Kind::group) && cursor.index() == afterWord)) {
        end = cursor.unit().end;
        cursor.advance();
        return end;
    }
    // Nothing was joined to the word, so trivia skipped while looking ahead is given back; it
    // belongs to the next clause and would otherwise be lost from the rendered text.
    cursor.setIndex(afterWord);
    return end;
}

// Joins what rewrite returns for each token in order. A callback must return the tokens it does
// not care about unchanged, trivia included, or they vanish from the result.
QString rewriteTokens(QStringView text, const std::function<QString(const SqlScanner::Token &, QStringView)> &rewrite)
{
    QString out;
    out.reserve(text.size());
    SqlScanner scanner(text, showCreateOptions);
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        out += rewrite(token, text.mid(token.start, token.length));
    }
    return out;
}

bool namesCharacterSet(QStringView type)
{
    // Works on tokens, so an enum member 'collate' is a quoted token and does not count.
    SqlScanner scanner(type, showCreateOptions);
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        if (token.kind == SqlScanner::Kind::Word && opensCharacterSet(type.mid(token.start, token.length)))
            return true;
    }
    return false;
}

// The place of a clause among those the setters insert: nullability, default, AUTO_INCREMENT.
// insertAfterCore compares these numbers; -1 marks a clause that has no say in the order.
int coreOrder(ColumnDefinitionText::ClauseKind kind)
{
    switch (kind) {
    case ColumnDefinitionText::ClauseKind::nullability:
        return 0;
    case ColumnDefinitionText::ClauseKind::defaultValue:
        return 1;
    case ColumnDefinitionText::ClauseKind::autoIncrement:
        return 2;
    case ColumnDefinitionText::ClauseKind::other:
        break;
    }
    return -1;
}


// Whether the token of text stands for the column.
bool referencesColumn(QStringView text, const SqlScanner::Token &token, const QString &column)
{
    const QStringView piece = text.mid(token.start, token.length);
    // A quoted name is compared unquoted and matches even if it spells a keyword; the keyword and
    // function checks below concern bare words only.
    if (token.kind == SqlScanner::Kind::Quoted && isIdentifierToken(piece))
        return unquotedIdentifier(piece).compare(column, Qt::CaseInsensitive) == 0;
    if (token.kind != SqlScanner::Kind::Word || isExpressionKeyword(piece) || piece.compare(column, Qt::CaseInsensitive) != 0)
        return false;
    // A word before "(" calls a function of that name.
    qsizetype after = token.start + token.length;
    // Blanks may stand before the parenthesis: with a column named left, the word in "left (a, 1)"
    // is still no reference to it.
    while (after < text.size() && SqlScanner::isBlank(text[after]))
        ++after;
    return after >= text.size() || text[after] != u'(';
}

bool namesColumn(QStringView expression, const QString &column)
{
    SqlScanner scanner(expression, showCreateOptions);
    while (!scanner.atEnd()) {
        if (referencesColumn(expression, scanner.next(), column))
            return true;
    }
    return false;
}

// Calls visit with the name and the text of each column element of a
// CREATE TABLE text, in order, until it returns false.
void forEachColumn(QStringView createTable, const std::function<bool(QStringView, QStringView)> &visit)
{
    SqlScanner scanner(createTable, showCreateOptions);
    int depth = 0;
    qsizetype elementStart = -1;
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        const bool opens = SqlScanner::isSymbol(createTable, token, u'(');
        const bool closes = SqlScanner::isSymbol(createTable, token, u')');
        // Depth 1 is the list of elements itself. The comma in decimal(10,2) is met at depth 2 and
        // does not separate. The closing parenthesis of the list does, or the last element would
        // be missed.
        const bool separates = depth == 1 && (closes || SqlScanner::isSymbol(createTable, token, u','));
        if (separates) {
            QStringView element = createTable.mid(elementStart, token.start - elementStart);
            while (!element.isEmpty() && SqlScanner::isBlank(element.front()))
                element = element.mid(1);
            while (!element.isEmpty() && SqlScanner::isBlank(element.back()))
                element.chop(1);
            const QList<Unit> units = unitsOf(element);
            if (!units.isEmpty() && (units.first().kind == Unit::Kind::quoted || units.first().kind == Unit::Kind::word)) {
                const QStringView first = element.mid(units.first().start, units.first().end - units.first().start);
                // A bare first word may open a key or constraint instead of a column, while a name
                // in backticks or double quotes is a column's whatever it spells.
                const bool isName = units.first().kind == Unit::Kind::quoted ? isIdentifierToken(first) : !opensOtherElement(first);
                if (isName && !visit(unquotedIdentifier(first), element))
                    return;
            }
            elementStart = token.start + token.length;
        }
        if (opens && ++depth == 1)
            elementStart = token.start + token.length;
        // The list has ended; the table options behind it are not read.
        if (closes && --depth == 0)
            return;
    }
}

}

// Takes the first element with that name, ignoring case. No result means either that the table has
// no such column or that its element could not be parsed.
std::optional<ColumnDefinitionText> ColumnDefinitionText::find(QStringView createTable, QStringView column)
{
    std::optional<ColumnDefinitionText> found;
    forEachColumn(createTable, [&](QStringView name, QStringView element) {
        if (name.compare(column, Qt::CaseInsensitive) != 0)
            return true;
        found = parse(element);
        return false;
    });
    return found;
}

// Lists, in table order, the other columns whose generation expression mentions the column. The
// column itself is left out, and an element that cannot be parsed is passed over.
QStringList ColumnDefinitionText::generatedFrom(QStringView createTable, const QString &column)
{
    QStringList names;
    forEachColumn(createTable, [&](QStringView name, QStringView element) {
        const std::optional<ColumnDefinitionText> parsed = parse(element);
        const std::optional<QString> expression = parsed ? parsed->generationExpression() : std::nullopt;
        if (name.compare(column, Qt::CaseInsensitive) != 0 && expression && namesColumn(*expression, column))
            names.append(name.toString());
        return true;
    });
    return names;
}

// Reads the name, then the type as far as it extends, then the remaining clauses, copying each
// stretch as written. Trivia before the name is dropped. Where the expected parts are not found it
// gives no result, so that nobody edits a definition that was misread.
std::optional<ColumnDefinitionText> ColumnDefinitionText::parse(QStringView element)
{
    UnitCursor cursor(element, unitsOf(element));
    ColumnDefinitionText parsed;
    cursor.skipTrivia();
    if (!(cursor.is(Unit::Kind::word) || (cursor.is(Unit::Kind::quoted) && isIdentifierToken(cursor.current()))))
        return std::nullopt;
    parsed.m_nameText = cursor.current().toString();
    cursor.advance();
    parsed.m_nameGap = cursor.takeTrivia();

    if (!cursor.is(Unit::Kind::word))
        return std::nullopt;
    const qsizetype typeStart = cursor.unit().start;
    qsizetype typeEnd = cursor.unit().end;
    QStringList characterSet;
    cursor.advance();
    while (!cursor.atEnd()) {
        // Remembered because the trivia ahead belongs to the type only if the type goes on behind
        // it. Otherwise the cursor returns here and the trivia leads the first clause.
        const qsizetype before = cursor.index();
        cursor.skipTrivia();
        if (cursor.atEnd()) {
            cursor.setIndex(before);
            break;
        }
        if (cursor.is(Unit::Kind::group) || (cursor.is(Unit::Kind::word) && isTypeAttribute(cursor.current()))) {
            typeEnd = cursor.unit().end;
            cursor.advance();
            continue;
        }
        if (cursor.is(Unit::Kind::word) && opensCharacterSet(cursor.current())) {
            const qsizetype wordsStart = cursor.unit().start;
            // CHARACTER needs SET before the name of the character set; CHARSET and COLLATE are
            // followed by their name directly.
            const bool character = cursor.isWord(u"CHARACTER");
            cursor.advance();
            cursor.skipTrivia();
            if (character) {
                if (!cursor.isWord(u"SET"))
                    return std::nullopt;
                cursor.advance();
                cursor.skipTrivia();
            }
            if (!cursor.is(Unit::Kind::word) && !cursor.is(Unit::Kind::quoted))
                return std::nullopt;
            typeEnd = cursor.unit().end;
            // Part of the type's text, but also kept by itself so that setType can carry it over
            // to a new type.
            characterSet.append(element.mid(wordsStart, typeEnd - wordsStart).toString());
            cursor.advance();
            continue;
        }
        if (cursor.is(Unit::Kind::executable)) {
            const QList<Unit> inner = unitsOf(cursor.current());
            const auto word = std::find_if(inner.begin(), inner.end(), [](const Unit &u) { return u.kind == Unit::Kind::word; });
            if (word != inner.end() && opensCharacterSet(cursor.current().mid(word->start, word->end - word->start))) {
                typeEnd = cursor.unit().end;
                cursor.advance();
                continue;
            }
        }
        cursor.setIndex(before);
        break;
    }
    parsed.m_type = element.mid(typeStart, typeEnd - typeStart).toString();
    parsed.m_characterSet = characterSet.join(u' ');
    cursor.moveTo(typeEnd);

    while (!cursor.atEnd()) {
        Clause clause;
        clause.leading = cursor.takeTrivia();
        if (cursor.atEnd()) {
            // Trivia at the very end becomes a clause without text, so that render gives it back.
            parsed.m_clauses.append(clause);
            break;
        }
        const qsizetype start = cursor.unit().start;
        qsizetype end = cursor.unit().end;
        if (cursor.isWord(u"NOT")) {
            cursor.advance();
            cursor.skipTrivia();
            if (cursor.isWord(u"NULL")) {
                clause.kind = ClauseKind::nullability;
                end = cursor.unit().end;
                cursor.advance();
            } else {
                // A NOT without NULL behind it stays a clause of its own. The cursor returns to
                // just behind it, so the skipped trivia goes to the next clause.
                cursor.moveTo(end);
            }
        } else if (cursor.isWord(u"NULL")) {
            clause.kind = ClauseKind::nullability;
            cursor.advance();
        } else if (cursor.isWord(u"AUTO_INCREMENT")) {
            clause.kind = ClauseKind::autoIncrement;
            cursor.advance();
        } else if (cursor.isWord(u"DEFAULT")) {
            clause.kind = ClauseKind::defaultValue;
            cursor.advance();
            cursor.skipTrivia();
            // Only the term itself is taken. In "DEFAULT current_timestamp() ON UPDATE
            // current_timestamp()" the clause ends before ON, and setDefault therefore leaves the
            // ON UPDATE part alone.
            end = defaultTermEnd(cursor);
            if (end < 0)
                return std::nullopt;
        } else {
            cursor.advance();
        }
        // A second clause of the same kind is refused: the getters and setters go by the first one
        // that indexOf finds and would leave the other standing.
        if (clause.kind != ClauseKind::other && parsed.indexOf(clause.kind) >= 0)
            return std::nullopt;
        clause.text = element.mid(start, end - start).toString();
        parsed.m_clauses.append(clause);
    }
    return parsed;
}

// Gives the value of a quoted string: 'it''s' becomes it's. With backslashEscapes off a backslash
// is an ordinary character, as under the SQL mode NO_BACKSLASH_ESCAPES.
QString ColumnDefinitionText::unquotedString(QStringView quoted, bool backslashEscapes)
{
    if (quoted.isEmpty())
        return {};
    const QChar quote = quoted.front();
    QStringView inner = quoted.mid(1);
    if (!inner.isEmpty() && inner.back() == quote)
        inner.chop(1);
    QString value;
    value.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        // Passes over both quotes but adds one. This comes before the backslash case, and an
        // escaped quote never gets here because that case consumes it with its backslash.
        if (c == quote && i + 1 < inner.size() && inner[i + 1] == quote) {
            value += c;
            ++i;
        } else if (c == u'\\' && backslashEscapes && i + 1 < inner.size()) {
            const QChar escaped = inner[++i];
            switch (escaped.unicode()) {
            case '0': value += QChar(0); break;
            case 'b': value += u'\b'; break;
            case 'n': value += u'\n'; break;
            case 'r': value += u'\r'; break;
            case 't': value += u'\t'; break;
            case 'Z': value += QChar(0x1A); break;
            // The server keeps these two escapes for LIKE patterns.
            case '%':
            case '_':
                value += u'\\';
                value += escaped;
                break;
            default: value += escaped; break;
            }
        } else {
            value += c;
        }
    }
    return value;
}

bool ColumnDefinitionText::isCharacterType(QStringView type)
{
    SqlScanner scanner(type, showCreateOptions);
    while (!scanner.atEnd()) {
        const SqlScanner::Token token = scanner.next();
        // Only the first token that is not blank decides: "varchar(20)" is a character type,
        // "varbinary(20)" and "blob" are not.
        if (token.kind == SqlScanner::Kind::Whitespace)
            continue;
        return token.kind == SqlScanner::Kind::Word &&
               SqlScanner::isOneOf(type.mid(token.start, token.length),
                                   {u"CHAR", u"VARCHAR", u"TINYTEXT", u"TEXT", u"MEDIUMTEXT", u"LONGTEXT", u"ENUM", u"SET"});
    }
    return false;
}

QString ColumnDefinitionText::name() const
{
    return unquotedIdentifier(m_nameText);
}

std::optional<QString> ColumnDefinitionText::defaultTerm() const
{
    const qsizetype index = indexOf(ClauseKind::defaultValue);
    if (index < 0)
        return std::nullopt;
    // Cuts off the seven letters of DEFAULT. The clause must therefore begin with that word, also
    // when it came from setDefault.
    QStringView term = QStringView(m_clauses[index].text).mid(7);
    while (!term.isEmpty() && SqlScanner::isBlank(term.front()))
        term = term.mid(1);
    return term.toString();
}

// The default as a plain value: a number as written, a string without its quotes. No result covers
// both a missing DEFAULT and one that is no literal, such as NULL or current_timestamp();
// defaultTerm tells these apart.
std::optional<QString> ColumnDefinitionText::defaultLiteral() const
{
    const std::optional<QString> term = defaultTerm();
    if (!term)
        return std::nullopt;
    if (numberEnd(*term, 0) == term->size())
        return term;
    QList<Unit> units = unitsOf(*term);
    // Drops the trivia between an introducer and its string, so that _utf8mb4 'x' and _utf8mb4'x'
    // are handled alike below.
    if (units.size() == 3 && units[1].kind == Unit::Kind::trivia)
        units.removeAt(1);
    const auto quotedString = [&term](const Unit &unit) {
        return unit.kind == Unit::Kind::quoted && term->at(unit.start) == u'\'';
    };
    if (units.size() == 1 && quotedString(units[0]))
        return unquotedString(*term);
    if (units.size() == 2 && units[0].kind == Unit::Kind::word && term->at(0) == u'_' && quotedString(units[1]))
        return unquotedString(QStringView(*term).mid(units[1].start));
    return std::nullopt;
}

QString ColumnDefinitionText::render() const
{
    return m_nameText + m_nameGap + definition();
}

// The column without its name. Each clause brings its own leading trivia, so nothing is put
// between the pieces.
QString ColumnDefinitionText::definition() const
{
    QString text = m_type;
    for (const Clause &clause : m_clauses)
        text += clause.leading + clause.text;
    return text;
}

// Writes every single-quoted string anew in the given quoting, in the type as well as in the
// clauses, so enum members, defaults and comments are all covered. Each token is read to its value
// first; other tokens stay as they are.
void ColumnDefinitionText::requote(const SQLQuoting &quoting)
{
    const auto literal = [&quoting](const SqlScanner::Token &token, QStringView text) {
        if (token.kind == SqlScanner::Kind::Quoted && text.front() == u'\'')
            return quoting.literal(unquotedString(text));
        return text.toString();
    };
    m_type = rewriteTokens(m_type, literal);
    for (Clause &clause : m_clauses)
        clause.text = rewriteTokens(clause.text, literal);
}

void ColumnDefinitionText::setType(const QString &type)
{
    // Going from varchar(10) CHARACTER SET latin1 to text gives text CHARACTER SET latin1. A type
    // that is not made of characters, or that names its own set, replaces the old text entirely,
    // and the stored clause is forgotten: a later change back does not restore it.
    const bool keepsCharacterSet = !m_characterSet.isEmpty() && isCharacterType(type) && !namesCharacterSet(type);
    m_type = keepsCharacterSet ? type + u' ' + m_characterSet : type;
    if (!keepsCharacterSet)
        m_characterSet.clear();
}

std::optional<QString> ColumnDefinitionText::generationExpression() const
{
    // parse makes AS and the group behind it two neighbouring clauses, with the blanks between
    // them in the second one's leading trivia. The expression is returned with its parentheses.
    for (qsizetype i = 0; i + 1 < m_clauses.size(); ++i) {
        if (m_clauses[i].kind == ClauseKind::other && m_clauses[i].text.compare(u"AS", Qt::CaseInsensitive) == 0 &&
            m_clauses[i + 1].text.startsWith(u'('))
            return m_clauses[i + 1].text;
    }
    return std::nullopt;
}

bool ColumnDefinitionText::isNotNull() const
{
    const qsizetype index = indexOf(ClauseKind::nullability);
    // A column that says nothing counts as nullable. Any clause other than a bare NULL is NOT
    // NULL, whatever blanks stand between its words.
    return index >= 0 && m_clauses[index].text.compare(u"NULL", Qt::CaseInsensitive) != 0;
}

bool ColumnDefinitionText::isAutoIncrement() const
{
    return indexOf(ClauseKind::autoIncrement) >= 0;
}

void ColumnDefinitionText::setNullable(bool nullable)
{
    const QString text = nullable ? QStringLiteral("NULL") : QStringLiteral("NOT NULL");
    // An existing clause is changed where it stands and keeps its leading trivia. A new one has
    // the lowest order and so goes directly behind the type.
    if (const qsizetype index = indexOf(ClauseKind::nullability); index >= 0)
        m_clauses[index].text = text;
    else
        insertAfterCore(0, Clause{ClauseKind::nullability, QStringLiteral(" "), text});
}

// The clause is the whole text including the word DEFAULT; without one the default is removed
// together with the trivia before it.
void ColumnDefinitionText::setDefault(const std::optional<QString> &clause)
{
    const qsizetype index = indexOf(ClauseKind::defaultValue);
    if (!clause) {
        if (index >= 0)
            m_clauses.removeAt(index);
    } else if (index >= 0) {
        m_clauses[index].text = *clause;
    } else {
        insertAfterCore(1, Clause{ClauseKind::defaultValue, QStringLiteral(" "), *clause});
    }
}

void ColumnDefinitionText::setAutoIncrement(bool autoIncrement)
{
    // Does nothing when the column already is as asked, which also keeps a second AUTO_INCREMENT
    // from being added.
    const qsizetype index = indexOf(ClauseKind::autoIncrement);
    if (!autoIncrement && index >= 0)
        m_clauses.removeAt(index);
    else if (autoIncrement && index < 0)
        insertAfterCore(2, Clause{ClauseKind::autoIncrement, QStringLiteral(" "), QStringLiteral("AUTO_INCREMENT")});
}

void ColumnDefinitionText::renameInChecks(const QString &from, const QString &to)
{
    // Looks for CHECK followed by its condition and rewrites only that group; generation
    // expressions and defaults keep the old name.
    for (qsizetype i = 0; i + 1 < m_clauses.size(); ++i) {
        if (m_clauses[i].kind != ClauseKind::other || m_clauses[i].text.compare(u"CHECK", Qt::CaseInsensitive) != 0)
            continue;
        Clause &condition = m_clauses[i + 1];
        if (!condition.text.startsWith(u'('))
            continue;
        const QString text = condition.text;
        SqlScanner scanner(text, showCreateOptions);
        QString renamed;
        while (!scanner.atEnd()) {
            const SqlScanner::Token token = scanner.next();
            const QStringView piece = QStringView(text).mid(token.start, token.length);
            // The new name is quoted even where the old one stood bare, since it may be a keyword
            // or contain blanks. A string that happens to equal the old name is not a reference
            // and stays.
            renamed += referencesColumn(text, token, from) ? quoteIdentifier(to) : piece.toString();
        }
        condition.text = renamed;
    }
}

qsizetype ColumnDefinitionText::indexOf(ClauseKind kind) const
{
    for (qsizetype i = 0; i < m_clauses.size(); ++i) {
        if (m_clauses[i].kind == kind)
            return i;
    }
    return -1;
}

// Puts the clause behind the last core clause of a lower order, or directly behind the type if
// there is none. With NOT NULL, AUTO_INCREMENT and a COMMENT present, a default (order 1) goes to
// position 1, between the first two; clauses of other kinds do not move the position.
void ColumnDefinitionText::insertAfterCore(qsizetype order, Clause clause)
{
    qsizetype position = 0;
    for (qsizetype i = 0; i < m_clauses.size(); ++i) {
        const int existing = coreOrder(m_clauses[i].kind);
        if (existing >= 0 && existing < order)
            position = i + 1;
    }
    m_clauses.insert(position, std::move(clause));
}
