#include "viewmodel/SQLStatementSplitter.h"

#include "service/SqlCode.h"
#include "service/SqlCodeReader.h"
#include "service/SqlModeTracker.h"
#include "service/SqlScanner.h"

#include <algorithm>
#include <optional>

namespace {

// A command of the mysql command-line client: its name, the letter of its
// backslash form, and whether it takes an argument.
struct ClientCommand {
    QStringView name;
    char16_t letter;
    bool takesArgument;
};

constexpr ClientCommand clientCommands[] = {
    {u"?", u'?', true},          {u"charset", u'C', true},  {u"clear", u'c', false},   {u"connect", u'r', true},
    {u"delimiter", u'd', true},  {u"edit", u'e', false},    {u"ego", u'G', false},     {u"exit", u'q', false},
    {u"go", u'g', false},        {u"help", u'h', true},     {u"nopager", u'n', false}, {u"notee", u't', false},
    {u"nowarning", u'w', false}, {u"pager", u'P', true},    {u"print", u'p', false},   {u"prompt", u'R', true},
    {u"quit", u'q', false},      {u"rehash", u'#', false},  {u"sandbox", u'-', false}, {u"source", u'.', true},
    {u"status", u's', false},    {u"system", u'!', true},   {u"tee", u'T', true},      {u"use", u'u', true},
    {u"warnings", u'W', false},
};

const ClientCommand *commandNamed(QStringView word)
{
    for (const ClientCommand &command : clientCommands) {
        if (word.compare(command.name, Qt::CaseInsensitive) == 0)
            return &command;
    }
    return nullptr;
}

const ClientCommand *commandWithLetter(QChar letter)
{
    for (const ClientCommand &command : clientCommands) {
        if (letter == command.letter)
            return &command;
    }
    return nullptr;
}

bool isCommand(const ClientCommand *command, QStringView name)
{
    return command && command->name == name;
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

qsizetype lineEndFrom(QStringView script, qsizetype pos)
{
    const qsizetype end = script.indexOf(u'\n', pos);
    return end < 0 ? script.size() : end;
}

// The argument of a client command as the client reads it from text that
// begins at the command (its name, or a backslash and its letter): past
// blanks and the command, up to a space, or within quotes when it begins
// with one. A backslash takes the character after it as it is (within
// backquotes only in the backslash form), and so does a doubled quote in
// the named form. The client reads the command from a copy of at most 255
// bytes. Empty when there is none.
QString commandArgument(QStringView text)
{
    const QString copied = QString::fromUtf8(text.toUtf8().left(255));
    qsizetype i = 0;
    while (i < copied.size() && SqlScanner::isBlank(copied[i]))
        ++i;
    const bool backslashForm = i < copied.size() && copied[i] == u'\\';
    if (backslashForm)
        i += 2;
    while (!backslashForm && i < copied.size() && !SqlScanner::isBlank(copied[i]))
        ++i;
    while (i < copied.size() && SqlScanner::isBlank(copied[i]))
        ++i;
    QChar quote;
    if (i < copied.size() && (copied[i] == u'\'' || copied[i] == u'"' || copied[i] == u'`'))
        quote = copied[i++];
    QString argument;
    for (; i < copied.size(); ++i) {
        const QChar c = copied[i];
        const bool more = i + 1 < copied.size();
        const bool escaped = backslashForm ? c == u'\\' && more
                                           : (c == u'\\' && more && quote != u'`')
                || (!quote.isNull() && c == quote && more && copied[i + 1] == quote);
        if (escaped)
            argument += copied[++i];
        else if (c == (quote.isNull() ? QChar(u' ') : quote))
            break;
        else
            argument += c;
    }
    return argument;
}

// A client command that fills a line of its own, read where no statement is
// pending: its first word (up to a space or a tab) names a command, which
// takes an argument when one follows. A line holding "\g", or the delimiter
// (unless it sets the delimiter), is left to the statement reader.
struct LineCommand {
    const ClientCommand *command = nullptr;
    QStringView line;
    QStringView argumentText;  // the rest of the line
    qsizetype lineEnd = 0;
};

std::optional<LineCommand> lineCommandAt(QStringView script, qsizetype pos, QStringView delimiter)
{
    const qsizetype lineEnd = lineEndFrom(script, pos);
    QStringView line = script.mid(pos, lineEnd - pos);
    if (line.endsWith(u'\r'))
        line.chop(1);
    qsizetype wordEnd = 0;
    while (wordEnd < line.size() && !isSpaceOrTab(line[wordEnd]))
        ++wordEnd;
    const ClientCommand *command = commandNamed(line.left(wordEnd));
    if (!command || line.contains(u"\\g") || (!isCommand(command, u"delimiter") && line.contains(delimiter)))
        return std::nullopt;
    // Words after the name make it a command only where it takes an
    // argument and they hold one ("source ''" goes to the server).
    const QStringView rest = line.mid(wordEnd);
    if (!trimmedSql(rest).isEmpty() && (!command->takesArgument || commandArgument(line).isEmpty()))
        return std::nullopt;
    return LineCommand{command, line, rest, lineEnd};
}

// The command the client takes a statement for once it is complete: its
// first word names one, and an argument follows only where the command
// takes one. None for USE, which goes to the server as it is, and for HELP
// with a topic, which the server answers.
const ClientCommand *statementCommand(QStringView text, const SqlScanner::Options &options)
{
    SqlCodeReader reader(text, options);
    const std::optional<SqlCodeToken> word = reader.next();
    if (!word || word->kind != SqlCodeToken::Kind::Word)
        return nullptr;
    const ClientCommand *command = commandNamed(text.mid(word->start, word->length));
    const bool argument = reader.next().has_value();
    if (!command || isCommand(command, u"use") || (argument && !command->takesArgument))
        return nullptr;
    if (argument && (isCommand(command, u"help") || isCommand(command, u"?")))
        return nullptr;
    return command;
}

class Splitter {
public:
    Splitter(QStringView script, bool noBackslashEscapes, std::optional<SqlScanner::ServerVersion> server,
             std::optional<ModeFrom> modeFrom = std::nullopt)
        : m_script(script)
        , m_modeFrom(modeFrom)
        , m_server(server)
        , m_scanner(script, optionsFor(noBackslashEscapes))
        , m_modes(noBackslashEscapes, server)
    {
    }

    QList<ScriptStatement> split()
    {
        qsizetype pos = 0;
        while (pos < m_script.size()) {
            if (m_modeFrom && pos >= m_modeFrom->position) {
                setMode(m_modeFrom->noBackslashEscapes);
                m_modeFrom.reset();
            }
            if (m_atLineStart && !m_pending) {
                if (const std::optional<LineCommand> command = lineCommandAt(m_script, pos, m_delimiter)) {
                    pos = runLineCommand(*command, pos);
                    continue;
                }
            }
            pos = step(pos);
        }
        if (m_pending)
            append(m_script.size(), m_script.size());
        return std::move(m_statements);
    }

private:
    SqlScanner::Options optionsFor(bool noBackslashEscapes) const
    {
        SqlScanner::Options options;
        options.backslashEscapes = !noBackslashEscapes;
        options.clientDirectives = false;
        options.server = m_server;
        return options;
    }

    // A line command at pos: the delimiter is set (or left, with no value),
    // CLEAR has nothing to clear, USE becomes a statement, any other is a
    // statement never sent.
    qsizetype runLineCommand(const LineCommand &line, qsizetype pos)
    {
        if (isCommand(line.command, u"delimiter") || isCommand(line.command, u"clear")) {
            if (isCommand(line.command, u"delimiter"))
                setDelimiter(commandArgument(line.line));
            m_start = m_textStart = line.lineEnd;
            return line.lineEnd;
        }
        m_textStart = pos;
        m_clientCommand = !isCommand(line.command, u"use");
        m_pending = true;
        append(line.lineEnd, line.lineEnd);
        return line.lineEnd;
    }

    // The client refuses an empty delimiter and one with a backslash, and
    // keeps 15 bytes of a longer one.
    void setDelimiter(const QString &value)
    {
        if (!value.isEmpty() && !value.contains(u'\\'))
            m_delimiter = QString::fromUtf8(value.toUtf8().left(15));
    }

    // Handles the token at pos; returns where scanning goes on.
    qsizetype step(qsizetype pos)
    {
        // The client looks for the delimiter before it looks for a comment
        // or a quote: "DELIMITER /*!*/;" (binary-log output), "#" or "--"
        // end statements where they begin.
        if (m_script.mid(pos).startsWith(m_delimiter)) {
            m_atLineStart = false;
            return endStatement(pos, pos + m_delimiter.size());
        }
        m_scanner.seek(pos);
        const SqlScanner::Token token = m_scanner.next();
        const qsizetype end = token.start + token.length;
        switch (token.kind) {
        case SqlScanner::Kind::Whitespace:
            // Blanks keep the line start; a line feed begins a new line.
            if (m_script.mid(token.start, token.length).contains(u'\n'))
                m_atLineStart = true;
            return end;
        case SqlScanner::Kind::ExecutableCommentStart:
            m_clientSeesExecutableComment = m_script.mid(token.start).startsWith(u"/*!");
            m_atLineStart = false;
            return end;
        case SqlScanner::Kind::Comment:
            m_atLineStart = false;
            if (m_script.mid(token.start).startsWith(u"/*"))
                return blockCommentEnd(token.start, end);
            // After code the client takes "--" for a comment only before a
            // blank or the line's end: before a control character, which
            // the server also takes for a comment, it reads on for quotes
            // and the delimiter.
            if (m_pending && m_script.mid(token.start).startsWith(u"--") && token.start + 2 < m_script.size()
                && !SqlScanner::isBlank(m_script[token.start + 2]))
                return token.start + 1;
            return end;
        case SqlScanner::Kind::Quoted:
            m_atLineStart = false;
            m_pending = true;
            return end;
        case SqlScanner::Kind::Symbol:
            if (m_script[token.start] == u'\\')
                return backslashCommand(token.start);
            // Before any code of a statement the client takes "--" for a
            // comment, blank after it or not.
            if (!m_pending && m_script[token.start] == u'-' && m_script.mid(end).startsWith(u'-')) {
                m_atLineStart = false;
                m_textStart = lineEndFrom(m_script, end);
                return m_textStart;
            }
            break;
        case SqlScanner::Kind::ExecutableCommentEnd:
            m_clientSeesExecutableComment = false;
            break;
        case SqlScanner::Kind::ClientDirective:
        case SqlScanner::Kind::Word:
            break;
        }
        m_atLineStart = false;
        // The delimiter may begin at any unit of code, also inside a word.
        const QChar first = m_delimiter.front();
        for (qsizetype i = token.start; i < end; ++i) {
            if (m_script[i] != first || !m_script.mid(i).startsWith(m_delimiter))
                continue;
            if (i > token.start && token.kind != SqlScanner::Kind::ExecutableCommentEnd)
                m_pending = true;
            return endStatement(i, i + m_delimiter.size());
        }
        if (token.kind != SqlScanner::Kind::ExecutableCommentEnd)
            m_pending = true;
        return end;
    }

    // Where the client ends the comment that opens with "/*" at pos (the
    // server ends it at end): a "/*!" inside it, or the executable comment
    // it opened in, makes the client take the next "*/" for the end of that
    // one, and only the "*/" after it for the comment's.
    qsizetype blockCommentEnd(qsizetype pos, qsizetype end)
    {
        bool executable = m_clientSeesExecutableComment;
        qsizetype i = pos + 2;
        for (; i + 1 < m_script.size(); ++i) {
            const QStringView rest = m_script.mid(i);
            if (rest.startsWith(u"/*!")) {
                executable = true;
            } else if (rest.startsWith(u"/*") && !rest.startsWith(u"/*M!")) {
                ++i;
            } else if (rest.startsWith(u"*/")) {
                if (!executable)
                    break;
                executable = false;
            }
        }
        const qsizetype clientEnd = std::min(i + 2, m_script.size());
        m_clientSeesExecutableComment = executable;
        if (clientEnd != end)
            m_scanner.seek(clientEnd, m_scanner.inExecutableComment() && executable);
        return clientEnd;
    }

    // A backslash outside strings and comments: "\g" and "\G" end the
    // statement, "\c" clears it, "\d" sets the delimiter, other client
    // commands are noted, anything else ("\N", "\'") is code: the backslash
    // and the character after it, which opens no quote there.
    qsizetype backslashCommand(qsizetype pos)
    {
        m_atLineStart = false;
        const QChar letter = pos + 1 < m_script.size() ? m_script[pos + 1] : QChar();
        const ClientCommand *command = commandWithLetter(letter);
        if (!command) {
            m_pending = true;
            return letter.isNull() || letter == u'\n' ? pos + 1 : pos + 2;
        }
        if (letter == u'g' || letter == u'G')
            return endStatement(pos, pos + 2);
        // The client has run the commands of what "\c" clears: the cleared
        // text stays a statement that says so.
        if (letter == u'c') {
            if (m_clientCommand)
                append(pos + 2, pos + 2);
            else
                clear(pos + 2);
            return pos + 2;
        }
        // Sandbox mode (dumps begin with it) only forbids what is never run
        // here: the client drops the two characters and reads on.
        if (letter == u'-') {
            m_cuts.append({pos, pos + 2});
            return pos + 2;
        }
        const qsizetype lineEnd = lineEndFrom(m_script, pos);
        if (letter == u'd')
            setDelimiter(commandArgument(m_script.mid(pos, lineEnd - pos)));
        // An argument runs to the next delimiter on the line, which it takes;
        // inside an executable comment ("/*!\C utf8mb4 */" in binary-log
        // output) to the comment's "*/", which is read on. The client knows
        // only "/*!" for such a comment, not "/*M!".
        qsizetype resume = pos + 2;
        if (command->takesArgument) {
            const bool inComment = m_scanner.inExecutableComment() && m_clientSeesExecutableComment;
            const QStringView end = inComment ? QStringView(u"*/") : QStringView(m_delimiter);
            const qsizetype next = m_script.mid(resume, lineEnd - resume).indexOf(end);
            resume = next < 0 ? lineEnd : resume + next + (inComment ? 0 : end.size());
        }
        if (letter == u'd') {
            if (m_pending)
                m_cuts.append({pos, resume});
            else
                m_start = m_textStart = resume;
            return resume;
        }
        // A command before any code is a statement of its own; within a
        // statement it marks the statement.
        m_clientCommand = true;
        if (!m_pending) {
            m_textStart = pos;
            append(resume, resume);
        }
        return resume;
    }

    // The statement up to textEnd, its delimiter running to rangeEnd.
    qsizetype endStatement(qsizetype textEnd, qsizetype rangeEnd)
    {
        if (m_pending)
            append(textEnd, rangeEnd);
        m_start = m_textStart = rangeEnd;
        m_pending = false;
        return rangeEnd;
    }

    // The pending statement is dropped; the next one starts at next.
    void clear(qsizetype next)
    {
        m_clientCommand = false;
        m_pending = false;
        m_cuts.clear();
        m_start = m_textStart = next;
    }

    // The statement from the statement start to textEnd, its range running
    // to rangeEnd; the next one starts there. A CLEAR statement clears
    // nothing more.
    void append(qsizetype textEnd, qsizetype rangeEnd)
    {
        ScriptStatement statement;
        statement.range = {m_start, rangeEnd - m_start};
        statement.text = textUpTo(textEnd);
        statement.noBackslashEscapes = m_modes.noBackslashEscapes();
        statement.server = m_server;
        const ClientCommand *command = statementCommand(statement.text, statement.scanOptions());
        statement.clientCommand = m_clientCommand || command;
        clear(rangeEnd);
        if (isCommand(command, u"clear"))
            return;
        if (!statement.clientCommand)
            followMode(statement.text);
        if (!statement.text.isEmpty())
            m_statements.append(std::move(statement));
    }

    // The pending statement's text up to textEnd, without what the client
    // cut from it, trimmed.
    QString textUpTo(qsizetype textEnd) const
    {
        qsizetype at = std::min(m_textStart, textEnd);
        if (m_cuts.isEmpty())
            return trimmedSql(m_script.mid(at, textEnd - at)).toString();
        QString text;
        for (const auto &[from, to] : m_cuts) {
            if (from < at || to > textEnd)
                continue;
            text += m_script.mid(at, from - at);
            at = to;
        }
        text += m_script.mid(at, textEnd - at);
        return trimmedSql(text).toString();
    }

    // A SET of sql_mode changes how what follows is read.
    void followMode(QStringView text)
    {
        const bool before = m_modes.noBackslashEscapes();
        m_modes.afterStatement(text);
        if (m_modes.noBackslashEscapes() != before)
            rescan();
    }

    void setMode(bool noBackslashEscapes)
    {
        if (m_modes.noBackslashEscapes() == noBackslashEscapes)
            return;
        m_modes.setNoBackslashEscapes(noBackslashEscapes);
        rescan();
    }

    // Reads on in the tracked mode.
    void rescan()
    {
        const bool inExecutableComment = m_scanner.inExecutableComment();
        m_scanner = SqlScanner(m_script, optionsFor(m_modes.noBackslashEscapes()));
        m_scanner.seek(0, inExecutableComment);
    }

    QStringView m_script;
    std::optional<ModeFrom> m_modeFrom;
    std::optional<SqlScanner::ServerVersion> m_server;
    SqlScanner m_scanner;
    SqlModeTracker m_modes;
    QList<ScriptStatement> m_statements;
    QString m_delimiter = QStringLiteral(";");
    qsizetype m_start = 0;
    qsizetype m_textStart = 0;  // past "--" comments the server would not take
    bool m_atLineStart = true;
    bool m_pending = false;  // code since the statement start
    bool m_clientCommand = false;  // the pending statement holds a client command
    bool m_clientSeesExecutableComment = false;  // one opened by "/*!" is open
    QList<std::pair<qsizetype, qsizetype>> m_cuts;  // of the pending statement, in order
};

}

QList<ScriptStatement> readScript(QStringView script, bool noBackslashEscapes,
                                  std::optional<SqlScanner::ServerVersion> server)
{
    return Splitter(script, noBackslashEscapes, server).split();
}

QList<ScriptStatement> readScriptFrom(QStringView script, bool noBackslashEscapes,
                                      std::optional<SqlScanner::ServerVersion> server, ModeFrom modeFrom)
{
    return Splitter(script, noBackslashEscapes, server, modeFrom).split();
}

QList<ParsedSQLStatement> splitSQLStatements(QStringView script, bool noBackslashEscapes)
{
    const QList<ScriptStatement> read = readScript(script, noBackslashEscapes);
    return QList<ParsedSQLStatement>(read.cbegin(), read.cend());
}

QList<ScriptStatement> scriptStatements(QStringView script, bool noBackslashEscapes,
                                       std::optional<SqlScanner::ServerVersion> server)
{
    QList<ScriptStatement> statements = readScript(script, noBackslashEscapes, server);
    const QStringView whole = trimmedSql(script);
    if (statements.isEmpty() && !whole.isEmpty()) {
        ScriptStatement statement;
        statement.range = {0, script.size()};
        statement.text = whole.toString();
        statement.noBackslashEscapes = noBackslashEscapes;
        statement.server = server;
        statements.append(std::move(statement));
    }
    return statements;
}

QStringList statementTexts(QStringView script, bool noBackslashEscapes)
{
    QStringList texts;
    for (const ScriptStatement &statement : scriptStatements(script, noBackslashEscapes))
        texts.append(statement.text);
    return texts;
}

SqlScanner::Options ScriptStatement::scanOptions() const
{
    SqlScanner::Options options;
    options.backslashEscapes = !noBackslashEscapes;
    options.server = server;
    return options;
}
