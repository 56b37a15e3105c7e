#pragma once

#include "service/SqlModeTracker.h"
#include "service/SqlScanner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// A model of how the mariadb command-line client (10.11, batch mode, without
// --comments or --binary-mode) reads a script, written from the client's
// reading loop and kept apart from the splitter: lines are read one by one;
// while nothing is pending a line is first offered whole to the client's
// named commands; otherwise, and when it names none, it is read unit by unit
// for strings, comments, backslash commands and the delimiter. A complete
// statement whose text names a command runs that command; any other is sent.
//
// Not modelled, so the model gives no answer: a DELIMITER argument that is
// not ASCII (the client cuts it to bytes), and ANSI_QUOTES. The client
// refuses a NUL outside --binary-mode where the app sends it as any other
// character: the model reads it as one.
class ClientScriptModel {
public:
    struct Reading {
        // Per statement the client sends, the positions of its code (its
        // units that are no blank).
        QList<QList<qsizetype>> sent;
        QStringList sentTexts;  // their texts as sent
        QList<bool> sentInExecutableComment;  // whether each began inside one
        // The names of the client commands it runs, in order.
        QStringList commands;
    };

    static std::optional<Reading> read(QStringView script)
    {
        ClientScriptModel model(script);
        if (!model.readAll())
            return std::nullopt;
        return std::move(model.m_reading);
    }

private:
    struct Command {
        QStringView name;
        char16_t letter;
        bool takesArgument;
    };

    // The client's command table, in its order (a letter names the first
    // command that has it).
    static constexpr Command commands[] = {
        {u"?", u'?', true},         {u"clear", u'c', false},  {u"connect", u'r', true},  {u"delimiter", u'd', true},
        {u"edit", u'e', false},     {u"ego", u'G', false},    {u"exit", u'q', false},    {u"go", u'g', false},
        {u"help", u'h', true},      {u"nopager", u'n', false}, {u"notee", u't', false},  {u"nowarning", u'w', false},
        {u"pager", u'P', true},     {u"print", u'p', false},  {u"prompt", u'R', true},   {u"quit", u'q', false},
        {u"rehash", u'#', false},   {u"source", u'.', true},  {u"status", u's', false},  {u"system", u'!', true},
        {u"tee", u'T', true},       {u"use", u'u', true},     {u"warnings", u'W', false}, {u"charset", u'C', true},
        {u"sandbox", u'-', false},
    };

    explicit ClientScriptModel(QStringView script) : m_script(script.toString()), m_modes(false)
    {
        m_script.replace(QChar(0), QChar(1));
    }

    static bool isSpace(QChar c) { return SqlScanner::isBlank(c); }

    // Whether text begins with word, ASCII letters in any case (the client
    // compares bytes in latin1).
    static bool startsWithWord(QStringView text, QStringView word)
    {
        if (text.size() < word.size())
            return false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const char16_t c = text[i].unicode();
            const char16_t lower = c >= u'A' && c <= u'Z' ? c + 32 : c;
            if (lower != word[i].unicode())
                return false;
        }
        return true;
    }

    // The client's get_arg on text beginning at a command (its name, or a
    // backslash and its letter): blanks, the command, blanks, then the
    // argument up to a space, or within quotes, with a backslash (SQL rules
    // also allow a doubled quote; no backslash within backquotes) taking
    // the character after it as it is.
    static QString argument(QStringView text)
    {
        qsizetype i = 0;
        while (i < text.size() && isSpace(text[i]))
            ++i;
        const bool shortCommand = i < text.size() && text[i] == u'\\';
        if (shortCommand)
            i += 2;
        else
            while (i < text.size() && !isSpace(text[i]))
                ++i;
        while (i < text.size() && isSpace(text[i]))
            ++i;
        QChar quote;
        if (i < text.size() && (text[i] == u'\'' || text[i] == u'"' || text[i] == u'`'))
            quote = text[i++];
        QString value;
        for (; i < text.size(); ++i) {
            const bool more = i + 1 < text.size();
            const bool escaped = shortCommand
                ? text[i] == u'\\' && more
                : (text[i] == u'\\' && more && quote != u'`') || (!quote.isNull() && text[i] == quote && more && text[i + 1] == quote);
            if (escaped) {
                value += text[++i];
                continue;
            }
            if (text[i] == (quote.isNull() ? QChar(u' ') : quote))
                break;
            value += text[i];
        }
        return value;
    }

    // find_command on a line or a statement: its first word, up to a space or
    // a tab, names a command in any letter case; words after it only where
    // the command takes an argument. None where the text holds "\g", or the
    // delimiter unless it begins with DELIMITER.
    const Command *commandNamedBy(QStringView text) const
    {
        qsizetype start = 0;
        while (start < text.size() && isSpace(text[start]))
            ++start;
        const QStringView name = text.mid(start);
        if (name.contains(u"\\g") || (name.contains(m_delimiter) && !startsWithWord(name, u"delimiter")))
            return nullptr;
        qsizetype end = 0;
        while (end < name.size() && name[end] != u' ' && name[end] != u'\t')
            ++end;
        const bool arguments = !name.mid(end).trimmed().isEmpty();
        for (const Command &command : commands) {
            if (end != command.name.size() || !startsWithWord(name, command.name))
                continue;
            if (!arguments || (command.takesArgument && !argument(name).isEmpty()))
                return &command;
        }
        return nullptr;
    }

    static const Command *commandWithLetter(QChar letter)
    {
        for (const Command &command : commands) {
            if (command.letter == letter)
                return &command;
        }
        return nullptr;
    }

    // Runs a command given text from its start to the end of its line.
    // False once the model gives up.
    bool run(const Command &command, QStringView text)
    {
        m_reading.commands.append(command.name.toString());
        if (command.name == u"go" || command.name == u"ego") {
            send();
        } else if (command.name == u"clear" || command.name == u"connect") {
            m_buffer.clear();
            m_bufferText.clear();
        } else if (command.name == u"exit" || command.name == u"quit") {
            m_quit = true;
        } else if (command.name == u"delimiter") {
            return setDelimiter(text);
        }
        return true;
    }

    // The client copies the command into 255 bytes and keeps 15 bytes of
    // its argument; one that is empty or holds a backslash changes nothing.
    bool setDelimiter(QStringView text)
    {
        const QStringView copied = text.left(255);
        for (const QChar c : copied) {
            if (c.unicode() > 0x7f)
                return false;
        }
        const QString value = argument(copied).left(15);
        if (!value.isEmpty() && !value.contains(u'\\'))
            m_delimiter = value;
        return true;
    }

    // com_go: the buffer goes to the server when it holds anything.
    void send()
    {
        if (!m_bufferText.isEmpty()) {
            QList<qsizetype> code;
            for (const qsizetype pos : m_buffer) {
                if (!isSpace(m_script[pos]))
                    code.append(pos);
            }
            m_reading.sent.append(code);
            m_reading.sentTexts.append(m_bufferText);
            m_reading.sentInExecutableComment.append(m_startsInExecutableComment);
            m_modes.afterStatement(m_bufferText);
        }
        m_buffer.clear();
        m_bufferText.clear();
    }

    void keep(qsizetype pos, bool inExecutableComment)
    {
        if (m_out.isEmpty() && m_bufferText.isEmpty())
            m_startsInExecutableComment = inExecutableComment;
        m_out.append(pos);
    }

    void flush()
    {
        for (const qsizetype pos : m_out) {
            m_buffer.append(pos);
            m_bufferText.append(m_script[pos]);
        }
        m_out.clear();
    }

    bool readAll()
    {
        if (m_script.contains(u"ansi", Qt::CaseInsensitive))
            return false;
        qsizetype lineStart = 0;
        while (lineStart < m_script.size() && !m_quit) {
            qsizetype lineEnd = m_script.indexOf(u'\n', lineStart);
            const bool newline = lineEnd >= 0;
            if (!newline)
                lineEnd = m_script.size();
            qsizetype end = lineEnd;
            // The line reader drops a carriage return before the line feed.
            if (newline && end > lineStart && m_script[end - 1] == u'\r')
                --end;
            if (!readLine(lineStart, end))
                return false;
            lineStart = lineEnd + 1;
        }
        // What is pending at the end goes as it is.
        if (!m_quit)
            send();
        return true;
    }

    bool readLine(qsizetype start, qsizetype end)
    {
        const QStringView line = QStringView(m_script).mid(start, end - start);
        if (m_bufferText.isEmpty() && !m_comment && m_quote.isNull()) {
            if (const Command *command = commandNamedBy(line)) {
                if (!run(*command, line))
                    return false;
                if (m_bufferText.isEmpty())
                    m_quote = QChar();
                return true;
            }
        }
        return addLine(start, end);
    }

    // add_line: the units of one line into the buffer.
    bool addLine(qsizetype start, qsizetype end)
    {
        const QString &s = m_script;
        const auto at = [&](qsizetype pos) { return pos < end ? s[pos] : QChar(); };
        for (qsizetype pos = start; pos < end && !m_quit; ++pos) {
            const QChar c = s[pos];
            // Blanks before a statement are skipped.
            if (isSpace(c) && m_out.isEmpty() && m_bufferText.isEmpty())
                continue;
            const bool backslashEscapes = !m_modes.noBackslashEscapes() && m_quote != u'`';
            if (!m_comment && c == u'\\' && !(!m_quote.isNull() && !backslashEscapes)) {
                if (++pos == end)
                    break;
                const QChar letter = s[pos];
                if (!m_quote.isNull() || letter == u'N') {
                    keep(pos - 1, m_executableComment);
                    keep(pos, m_executableComment);
                    continue;
                }
                const Command *command = commandWithLetter(letter);
                // An unknown command is an error, which ends the script.
                if (!command) {
                    m_reading.commands.append(QStringLiteral("unknown"));
                    m_quit = true;
                    break;
                }
                flush();
                if (!run(*command, QStringView(s).mid(pos - 1, end - pos + 1)))
                    return false;
                if (command->takesArgument) {
                    if (m_executableComment) {
                        for (++pos; pos < end && !(s[pos] == u'*' && at(pos + 1) == u'/'); ++pos) {
                        }
                        --pos;
                    } else {
                        for (++pos; pos < end && !QStringView(s).mid(pos, end - pos).startsWith(m_delimiter); ++pos) {
                        }
                        pos = pos == end ? pos - 1 : pos + m_delimiter.size() - 1;
                    }
                }
            } else if (!m_comment && m_quote.isNull() && QStringView(s).mid(pos, end - pos).startsWith(m_delimiter)) {
                pos += m_delimiter.size() - 1;
                flush();
                const Command *command = commandNamedBy(m_bufferText);
                if (command) {
                    if (!run(*command, m_bufferText))
                        return false;
                } else {
                    send();
                }
                m_buffer.clear();
                m_bufferText.clear();
            } else if (!m_comment && m_quote.isNull()
                       && (c == u'#'
                           || (c == u'-' && at(pos + 1) == u'-'
                               && (pos + 2 >= end || isSpace(s[pos + 2])
                                   || (m_bufferText.isEmpty() && m_out.isEmpty()))))) {
                flush();
                break;
            } else if (m_quote.isNull() && c == u'/' && at(pos + 1) == u'*'
                       && !(at(pos + 2) == u'!' || (at(pos + 2) == u'M' && at(pos + 3) == u'!'))) {
                ++pos;
                m_comment = true;
                flush();
            } else if (m_comment && !m_executableComment && c == u'*' && at(pos + 1) == u'/') {
                ++pos;
                m_comment = false;
            } else {
                const bool inExecutableComment = m_executableComment;
                if (m_quote.isNull() && c == u'/' && at(pos + 1) == u'*' && at(pos + 2) == u'!')
                    m_executableComment = true;
                else if (m_quote.isNull() && m_executableComment && c == u'*' && at(pos + 1) == u'/')
                    m_executableComment = false;
                if (c == m_quote)
                    m_quote = QChar();
                else if (!m_comment && m_quote.isNull() && (c == u'\'' || c == u'"' || c == u'`'))
                    m_quote = c;
                if (!m_comment)
                    keep(pos, inExecutableComment);
            }
        }
        // The line's end joins a pending statement, except where what the
        // line kept since the last command or delimiter begins with
        // DELIMITER outside strings and comments.
        if (!m_out.isEmpty() || !m_bufferText.isEmpty()) {
            QString kept;
            for (const qsizetype pos : m_out)
                kept += s[pos];
            const bool delimiterCommand = startsWithWord(kept, u"delimiter");
            flush();
            if (!delimiterCommand || !m_quote.isNull() || m_comment)
                m_bufferText.append(u'\n');
        }
        return true;
    }

    QString m_script;
    SqlModeTracker m_modes;
    Reading m_reading;
    QString m_delimiter = QStringLiteral(";");
    QList<qsizetype> m_out;  // units of the line read so far, not yet in the buffer
    QList<qsizetype> m_buffer;  // the pending statement's units
    QString m_bufferText;
    QChar m_quote;  // the open string's quote, null outside strings
    bool m_comment = false;  // inside a comment the server does not see
    bool m_executableComment = false;
    bool m_startsInExecutableComment = false;  // of the pending statement
    bool m_quit = false;
};
