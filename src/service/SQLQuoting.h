#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// An identifier in backticks, each backtick inside doubled.
QString quoteIdentifier(QStringView name);
// `database`.`table`
QString qualifiedTableName(QStringView database, QStringView table);

// The one way outside text becomes an SQL string literal. A quote is
// written '' (valid in every SQL mode); a backslash is doubled only while
// the connection has NO_BACKSLASH_ESCAPES off, since under that mode a
// backslash is an ordinary character. Build with the flag of the connection
// the statement goes to (DatabaseService::sqlQuoting()).
class SQLQuoting
{
public:
    // Doubling backslashes is the safe default: under NO_BACKSLASH_ESCAPES
    // it only changes the value, it cannot end the literal.
    explicit SQLQuoting(bool noBackslashEscapes = false)
        : m_noBackslashEscapes(noBackslashEscapes)
    {
    }

    bool noBackslashEscapes() const { return m_noBackslashEscapes; }
    // The text between single quotes.
    QString literal(QStringView text) const;
    // The text escaped for use inside a literal the caller quotes itself.
    QString escaped(QStringView text) const;
    // literal() of UTF-8 text, appended to out: the quote and the backslash
    // are ASCII and never part of a longer UTF-8 sequence, so the bytes are
    // escaped as they stand.
    void appendLiteral(QByteArray &out, QByteArrayView utf8) const;

private:
    bool m_noBackslashEscapes;
};
