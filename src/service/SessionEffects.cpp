#include "service/SessionEffects.h"

#include "service/ColumnDefinitionText.h"
#include "service/ObjectStatementHead.h"
#include "service/SqlCode.h"
#include "service/SqlCodeReader.h"

#include <algorithm>
#include <array>

namespace {

using SessionTokenKind = SqlCodeToken::Kind;

// More names than any hand-written statement holds; a generated one with
// more is not looked up name by name.
constexpr qsizetype mostNamesLookedUp = 1000;
// The names of many statements looked up at once: a look-up of this many
// stays well within the server's packet size.
constexpr qsizetype mostNamesInOneLookUp = 20000;

// A SET that changes the session: not SET GLOBAL, SET @@global.x, SET
// PASSWORD, SET DEFAULT ROLE (the account's), nor SET STATEMENT ... FOR,
// which holds for one statement only.
bool setsSessionSetting(const SqlCode &code)
{
    for (const QStringView other : {u"GLOBAL", u"PASSWORD", u"STATEMENT", u"DEFAULT"}) {
        if (code.isWord(1, other))
            return false;
    }
    const bool systemVariable = code.isSymbol(1, u'@') && code.isSymbol(2, u'@');
    return !(systemVariable && code.isWord(3, u"GLOBAL"));
}

bool isCompoundStatement(const SqlCode &code)
{
    if (code.isWord(0, u"BEGIN"))
        return code.isWord(1, u"NOT") && code.isWord(2, u"ATOMIC");
    for (const QStringView keyword : {u"IF", u"CASE", u"LOOP", u"WHILE", u"REPEAT", u"FOR"}) {
        if (code.isWord(0, keyword))
            return true;
    }
    // A label before one.
    return code.size() > 1 && code.tokens()[0].kind == SessionTokenKind::Word && code.isSymbol(1, u':');
}

QString lowerNameAt(const SqlCode &code, qsizetype index)
{
    return code.identifierAt(index).value_or(QString()).toLower();
}

// Prepared statements and handlers, which the session keeps by name until
// they are ended.
void readNamedSessionObjects(const SqlCode &code, SessionEffects &effects)
{
    if (code.isWord(0, u"PREPARE")) {
        effects.prepares = lowerNameAt(code, 1);
        // PREPARE s FROM 'text'
        const QStringView text = code.tokenText(3);
        if (code.isWord(2, u"FROM") && code.size() == 4 && code.tokens()[3].kind == SessionTokenKind::String
            && text.size() >= 2)
            effects.preparedText = ColumnDefinitionText::unquotedString(text, code.options().backslashEscapes);
    }
    if (code.isWord(0, u"EXECUTE") && !code.isWord(1, u"IMMEDIATE"))
        effects.executes = lowerNameAt(code, 1);
    if ((code.isWord(0, u"DEALLOCATE") || code.isWord(0, u"DROP")) && code.isWord(1, u"PREPARE"))
        effects.deallocates = lowerNameAt(code, 2);
    if (!code.isWord(0, u"HANDLER"))
        return;
    // HANDLER [db.]t OPEN [[AS] alias], HANDLER name CLOSE.
    const qsizetype open = code.findTopLevelWord(u"OPEN", 1);
    if (open > 0) {
        const qsizetype alias = code.isWord(open + 1, u"AS") ? open + 2 : open + 1;
        effects.opensHandler = lowerNameAt(code, alias < code.size() ? alias : open - 1);
    } else if (const qsizetype close = code.findTopLevelWord(u"CLOSE", 1); close > 0) {
        effects.closesHandler = lowerNameAt(code, close - 1);
    }
}

// The table name at index, [db.]name; the index after it.
std::optional<SessionEffects::TableName> tableNameAt(const SqlCode &code, qsizetype &index)
{
    const std::optional<QString> first = code.identifierAt(index);
    if (!first)
        return std::nullopt;
    if (!code.isSymbol(index + 1, u'.')) {
        ++index;
        return SessionEffects::TableName{std::nullopt, *first};
    }
    const std::optional<QString> second = code.identifierAt(index + 2);
    if (!second)
        return std::nullopt;
    index += 3;
    return SessionEffects::TableName{first, *second};
}

// CREATE [OR REPLACE] TEMPORARY TABLE [IF NOT EXISTS] t, DROP TEMPORARY
// TABLE [IF EXISTS] t [, u ...]. A name that cannot be read keeps the table
// for good.
void readTemporaryTables(const SqlCode &code, SessionEffects &effects)
{
    const qsizetype next = code.isWord(1, u"OR") && code.isWord(2, u"REPLACE") ? 3 : 1;
    if (code.isWord(0, u"CREATE") && code.isWord(next, u"TEMPORARY")) {
        qsizetype index = code.isWord(next + 2, u"IF") ? next + 5 : next + 2;
        effects.createsTemporary = tableNameAt(code, index);
        effects.keeps = effects.keeps || !effects.createsTemporary;
    }
    if (!code.isWord(0, u"DROP") || !code.isWord(1, u"TEMPORARY"))
        return;
    qsizetype index = code.isWord(3, u"IF") ? 5 : 3;
    while (const std::optional<SessionEffects::TableName> name = tableNameAt(code, index)) {
        effects.dropsTemporary.append(*name);
        if (!code.isSymbol(index, u','))
            break;
        ++index;
    }
}

// What the statement as a whole is: its first words.
void readSessionStatementKind(const SqlCode &code, SessionEffects &effects)
{
    // What a procedure leaves shows in its body, what a prepared statement
    // leaves in the text it was made from (the session's); the text of
    // EXECUTE IMMEDIATE does not show here.
    if (code.isWord(0, u"CALL") || isCompoundStatement(code) || code.isWord(0, u"EXECUTE"))
        effects.runsStoredCode = true;
    if (code.isWord(0, u"EXECUTE") && code.isWord(1, u"IMMEDIATE"))
        effects.keeps = true;
    if (code.isWord(0, u"SET") && setsSessionSetting(code))
        effects.keeps = true;
    readNamedSessionObjects(code, effects);
    readTemporaryTables(code, effects);
    if (code.isWord(0, u"LOCK"))
        effects.tableLocks = effects.replacesTableLocks = true;
    if (code.isWord(0, u"UNLOCK") && (code.isWord(1, u"TABLES") || code.isWord(1, u"TABLE")))
        effects.tableLocks = false;
    if ((code.isWord(0, u"START") && code.isWord(1, u"TRANSACTION"))
        || (code.isWord(0, u"BEGIN") && !code.isWord(1, u"NOT")))
        effects.tableLocks = false;
    if (code.isWord(0, u"FLUSH") && (code.findTopLevelWord(u"LOCK") > 0 || code.findTopLevelWord(u"EXPORT") > 0))
        effects.tableLocks = true;
    if (code.isWord(0, u"BACKUP"))
        effects.backupLock = !(code.isWord(1, u"UNLOCK") || (code.isWord(1, u"STAGE") && code.isWord(2, u"END")));
}

// Reads the code token by token, at any depth, for what no first word
// shows.
class SessionTokenScan {
public:
    SessionTokenScan(QStringView text, SessionEffects &effects, bool body, bool backslashEscapes)
        : m_text(text), m_effects(effects), m_body(body), m_backslashEscapes(backslashEscapes)
    {
    }

    void read(const SqlCodeToken &token)
    {
        const QStringView text = m_text.mid(token.start, token.length);
        const bool word = token.kind == SessionTokenKind::Word;
        m_afterDeclared = std::exchange(m_justDeclared, false);
        if (m_pendingCall)
            readCallArgument(token, text);
        if (m_settingFrom)
            readSetTarget(token, text);
        if (m_intoTarget != IntoTarget::none)
            readIntoTarget(token, text);
        if (token.kind == SessionTokenKind::Symbol)
            readSymbol(token, text);
        else if (word || token.kind == SessionTokenKind::QuotedName)
            readName(token, text, word);
        m_previous = token;
        m_previousText = text;
        m_hasPrevious = true;
    }

private:
    bool previousIsWord(QStringView word) const
    {
        return m_hasPrevious && m_previous.kind == SessionTokenKind::Word
            && m_previousText.compare(word, Qt::CaseInsensitive) == 0;
    }

    void readSymbol(const SqlCodeToken &token, QStringView text)
    {
        if (text == u"=" && m_hasPrevious && m_previousText == u":" && m_previous.end() == token.start)
            m_effects.keeps = true;
        else if (text == u"." && m_lastName)
            m_effects.qualifiers.insert(*m_lastName);
        else if (text == u"(" && m_calling)
            m_pendingCall = m_calling;
        if (text == u"(" && m_lastName)
            m_effects.callsFunctions = true;
        if (text != u"(")
            m_calling = nullptr;
        if (text != u".")
            m_lastName.reset();
        // DECLARE a, b INT
        if (text == u"," && m_afterDeclared)
            m_declaring = true;
    }

    void readName(const SqlCodeToken &token, QStringView text, bool word)
    {
        const std::optional<QString> name = identifierValue(text, token.kind);
        m_lastName = name;
        if (name) {
            if (m_effects.names.size() >= mostNamesLookedUp)
                m_effects.tooManyNames = true;
            else
                m_effects.names.insert(*name);
        }
        m_calling = nullptr;
        if (!word)
            return;
        for (const QStringView call : {u"GET_LOCK", u"RELEASE_LOCK", u"RELEASE_ALL_LOCKS", u"LAST_INSERT_ID"}) {
            if (text.compare(call, Qt::CaseInsensitive) == 0)
                m_calling = call.utf16();
        }
        // A sequence's next value is the session's last value of it.
        if (text.compare(u"NEXTVAL", Qt::CaseInsensitive) == 0
            || (text.compare(u"VALUE", Qt::CaseInsensitive) == 0 && previousIsWord(u"NEXT")))
            m_effects.keeps = true;
        if (text.compare(u"INTO", Qt::CaseInsensitive) == 0)
            m_intoTarget = IntoTarget::next;
        for (const QStringView writer : {u"INSERT", u"UPDATE", u"DELETE", u"REPLACE", u"LOAD"}) {
            if (text.compare(writer, Qt::CaseInsensitive) == 0)
                m_effects.mayFireTriggers = true;
        }
        for (const QStringView adder : {u"INSERT", u"REPLACE", u"LOAD"}) {
            if (text.compare(adder, Qt::CaseInsensitive) == 0)
                m_effects.insertsRows = true;
        }
        if (m_body)
            readBodyWord(text);
    }

    // GET_LOCK, RELEASE_LOCK: the lock's name, when it is a literal;
    // LAST_INSERT_ID(n) sets the id.
    void readCallArgument(const SqlCodeToken &token, QStringView text)
    {
        const QStringView call(m_pendingCall);
        m_pendingCall = nullptr;
        if (call == u"LAST_INSERT_ID") {
            m_effects.keeps = m_effects.keeps || text != u")";
            return;
        }
        if (call == u"RELEASE_ALL_LOCKS") {
            m_effects.releasesAllLocks = true;
            return;
        }
        const bool literal = token.kind == SessionTokenKind::String && text.size() >= 2;
        const QString name = literal ? ColumnDefinitionText::unquotedString(text, m_backslashEscapes) : QString();
        if (call == u"GET_LOCK" && literal)
            m_effects.takenLocks.append(name);
        else if (call == u"GET_LOCK")
            m_effects.takesUnknownLock = true;
        else if (literal)
            m_effects.releasedLocks.append(name);
    }

    // INTO a, @v: each target that is a user variable (not OUTFILE, not a
    // table of INSERT INTO).
    void readIntoTarget(const SqlCodeToken &token, QStringView text)
    {
        if (m_intoTarget == IntoTarget::next && token.kind == SessionTokenKind::Symbol && text == u"@") {
            m_effects.keeps = true;
            m_intoTarget = IntoTarget::variable;
        } else if (m_intoTarget == IntoTarget::variable && token.kind != SessionTokenKind::Symbol) {
            m_intoTarget = IntoTarget::after;
        } else if (m_intoTarget == IntoTarget::next && token.kind == SessionTokenKind::Word
                   && text.compare(u"OUTFILE", Qt::CaseInsensitive) != 0
                   && text.compare(u"DUMPFILE", Qt::CaseInsensitive) != 0) {
            m_intoTarget = IntoTarget::after;
        } else if (m_intoTarget == IntoTarget::after && token.kind == SessionTokenKind::Symbol && text == u",") {
            m_intoTarget = IntoTarget::next;
        } else {
            m_intoTarget = IntoTarget::none;
        }
    }

    // Inside stored code: what a SET at the start of a statement sets.
    void readBodyWord(QStringView text)
    {
        if (text.compare(u"DECLARE", Qt::CaseInsensitive) == 0) {
            m_declaring = true;
            return;
        }
        if (std::exchange(m_declaring, false)) {
            m_declared.insert(text.toString().toLower());
            m_justDeclared = true;
            return;
        }
        static const std::array<QStringView, 7> statementStarts{u"BEGIN", u"ATOMIC", u"THEN", u"ELSE",
                                                                 u"DO",    u"LOOP",   u"REPEAT"};
        const bool startsStatement = !m_hasPrevious || m_previousText == u";" || m_previousText == u":"
            || std::any_of(statementStarts.begin(), statementStarts.end(),
                           [this](QStringView start) { return previousIsWord(start); });
        if (text.compare(u"SET", Qt::CaseInsensitive) == 0 && startsStatement) {
            m_settingFrom = true;
            return;
        }
        for (const QStringView keeper : {u"PREPARE", u"EXECUTE", u"TEMPORARY", u"HANDLER", u"LOCK", u"FLUSH",
                                         u"BACKUP"}) {
            if (text.compare(keeper, Qt::CaseInsensitive) == 0)
                m_effects.keeps = true;
        }
    }

    // The first token after a SET in stored code: a variable it declared is
    // its own; anything else (a user or session variable) is the session's.
    void readSetTarget(const SqlCodeToken &token, QStringView text)
    {
        m_settingFrom = false;
        const bool local = token.kind != SessionTokenKind::Symbol && m_declared.contains(text.toString().toLower());
        if (!local)
            m_effects.keeps = true;
    }

    // Where a token stands in an INTO list: a target comes next, a user
    // variable's name, or a "," may follow.
    enum class IntoTarget { none, next, variable, after };

    QStringView m_text;
    SessionEffects &m_effects;
    const bool m_body;
    const bool m_backslashEscapes;
    IntoTarget m_intoTarget = IntoTarget::none;
    SqlCodeToken m_previous;
    QStringView m_previousText;
    bool m_hasPrevious = false;
    std::optional<QString> m_lastName;
    // A lock function just named, and one whose "(" was just read.
    const char16_t *m_calling = nullptr;
    const char16_t *m_pendingCall = nullptr;
    bool m_settingFrom = false;
    bool m_declaring = false;
    bool m_justDeclared = false;  // the token read last was a declared name
    bool m_afterDeclared = false;
    QSet<QString> m_declared;
};

// CREATE or ALTER of a view: VIEW comes before the AS of its query (CREATE
// TABLE v AS SELECT ... runs its query).
bool definesView(const SqlCode &code)
{
    if (!code.isWord(0, u"CREATE") && !code.isWord(0, u"ALTER"))
        return false;
    const qsizetype view = code.findTopLevelWord(u"VIEW", 1);
    const qsizetype as = code.findTopLevelWord(u"AS", 1);
    return view > 0 && (as < 0 || view < as);
}

// A definition of stored code runs none of it: the body runs when it is
// called, and what it leaves is judged then.
bool definesStoredCode(QStringView sql, const SqlCode &code, const SqlScanner::Options &options)
{
    if (definesView(code))
        return true;
    if (code.isWord(0, u"ALTER") && code.isWord(1, u"EVENT"))
        return true;
    return code.isWord(0, u"CREATE") && ObjectStatementHead::read(sql, options).has_value();
}

SessionEffects sessionEffectsOf(QStringView sql, SqlScanner::Options options, bool body)
{
    SessionEffects effects;
    const SqlCode code(sql, options);
    if (!body && definesStoredCode(sql, code, options))
        return effects;
    if (code.isWord(0, u"SET") && code.isWord(1, u"STATEMENT")) {
        const qsizetype forIndex = code.findTopLevelWord(u"FOR", 2);
        if (forIndex > 0)
            return sessionEffectsOf(sql.mid(code.tokens()[size_t(forIndex)].end()), options, body);
    }
    if (!body)
        readSessionStatementKind(code, effects);
    SqlCodeReader reader(sql, options);
    SessionTokenScan scan(sql, effects, body, options.backslashEscapes);
    while (const std::optional<SqlCodeToken> token = reader.next())
        scan.read(*token);
    return effects;
}

}

bool SessionEffects::mayLeaveState() const
{
    return keeps || tableLocks.value_or(false) || backupLock.value_or(false) || !takenLocks.isEmpty()
        || takesUnknownLock || prepares || opensHandler || createsTemporary;
}

void SessionEffects::addReachOf(const SessionEffects &other)
{
    names.unite(other.names);
    qualifiers.unite(other.qualifiers);
    mayFireTriggers = mayFireTriggers || other.mayFireTriggers;
    callsFunctions = callsFunctions || other.callsFunctions;
    runsStoredCode = runsStoredCode || other.runsStoredCode;
    tooManyNames = tooManyNames || other.tooManyNames || names.size() > mostNamesInOneLookUp;
}

SessionEffects sessionEffects(QStringView sql, SqlScanner::Options options)
{
    return sessionEffectsOf(sql, options, false);
}

SessionEffects storedCodeEffects(QStringView body)
{
    return sessionEffectsOf(body, {}, true);
}
