#include "viewmodel/SQLStatementSplitter.h"

#include "service/SqlCode.h"
#include "service/SqlScanner.h"

#include <optional>

namespace {

bool isLineBlank(QChar c)
{
    return c != u'\n' && SqlScanner::isBlank(c);
}

struct DelimiterDirective {
    QString delimiter;
    qsizetype resume = 0;  // just after the value; the rest of the line is SQL
};

// "DELIMITER", blanks and a value on the same line: the value is its first
// word, ended by a blank or a surrogate unit.
std::optional<DelimiterDirective> delimiterDirectiveAt(QStringView script, qsizetype pos)
{
    static constexpr QStringView keyword = u"DELIMITER";
    if (!script.mid(pos, keyword.size()).startsWith(keyword, Qt::CaseInsensitive)
        || script.size() - pos < keyword.size())
        return std::nullopt;
    qsizetype i = pos + keyword.size();
    if (i >= script.size() || !isLineBlank(script[i]))
        return std::nullopt;
    while (i < script.size() && isLineBlank(script[i]))
        ++i;
    const qsizetype valueStart = i;
    while (i < script.size() && !SqlScanner::isBlank(script[i]) && !script[i].isSurrogate())
        ++i;
    if (i == valueStart)
        return std::nullopt;
    return DelimiterDirective{script.mid(valueStart, i - valueStart).toString(), i};
}

class Splitter {
public:
    explicit Splitter(QStringView script) : m_script(script), m_scanner(script, noDirectives()) {}

    QList<ParsedSQLStatement> split()
    {
        qsizetype pos = 0;
        while (pos < m_script.size()) {
            if (m_atLineStart && !m_pending) {
                if (const auto directive = delimiterDirectiveAt(m_script, pos)) {
                    m_delimiter = directive->delimiter;
                    pos = m_start = directive->resume;
                    m_atLineStart = false;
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
    static SqlScanner::Options noDirectives()
    {
        SqlScanner::Options options;
        options.clientDirectives = false;
        return options;
    }

    // Handles the token at pos; returns where scanning goes on.
    qsizetype step(qsizetype pos)
    {
        m_scanner.seek(pos);
        const SqlScanner::Token token = m_scanner.next();
        const qsizetype end = token.start + token.length;
        switch (token.kind) {
        case SqlScanner::Kind::Whitespace:
            // Blanks keep the line start; a line feed begins a new line.
            if (m_script.mid(token.start, token.length).contains(u'\n'))
                m_atLineStart = true;
            return end;
        case SqlScanner::Kind::Comment:
        case SqlScanner::Kind::ExecutableCommentStart:
            m_atLineStart = false;
            return end;
        case SqlScanner::Kind::Quoted:
            m_atLineStart = false;
            m_pending = true;
            return end;
        case SqlScanner::Kind::ExecutableCommentEnd:
        case SqlScanner::Kind::ClientDirective:
        case SqlScanner::Kind::Word:
        case SqlScanner::Kind::Symbol:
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
            const qsizetype after = i + m_delimiter.size();
            if (m_pending)
                append(i, after);
            m_start = after;
            m_pending = false;
            return after;
        }
        if (token.kind != SqlScanner::Kind::ExecutableCommentEnd)
            m_pending = true;
        return end;
    }

    // The statement from the statement start to textEnd, its range running
    // to rangeEnd.
    void append(qsizetype textEnd, qsizetype rangeEnd)
    {
        ParsedSQLStatement statement;
        statement.range = {m_start, rangeEnd - m_start};
        statement.text = trimmedSql(m_script.mid(m_start, textEnd - m_start)).toString();
        m_statements.append(std::move(statement));
    }

    QStringView m_script;
    SqlScanner m_scanner;
    QList<ParsedSQLStatement> m_statements;
    QString m_delimiter = QStringLiteral(";");
    qsizetype m_start = 0;
    bool m_atLineStart = true;
    bool m_pending = false;  // code since the statement start
};

}

QList<ParsedSQLStatement> splitSQLStatements(QStringView script)
{
    return Splitter(script).split();
}

QStringList statementTexts(QStringView script)
{
    QStringList texts;
    for (const ParsedSQLStatement &statement : splitSQLStatements(script))
        texts.append(statement.text);
    if (texts.isEmpty()) {
        const QStringView whole = trimmedSql(script);
        if (!whole.isEmpty())
            texts.append(whole.toString());
    }
    return texts;
}
