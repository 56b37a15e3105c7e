#pragma once

#include "service/SQLQuoting.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QStringView>

#include <optional>

// One column's element of a CREATE TABLE text, split into the parts a column
// edit may replace, everything else kept byte for byte. MODIFY and CHANGE
// COLUMN replace a column's whole definition, so a column is restated from
// what the server wrote rather than rebuilt from DESCRIBE, which lacks
// comments, character sets, generated expressions, checks and more.
//
// The element reads as: name, type part (type words, their arguments,
// SIGNED/UNSIGNED/ZEROFILL, CHARACTER SET/CHARSET, COLLATE), then clauses:
// NULL or NOT NULL, DEFAULT and its term, AUTO_INCREMENT, and any other
// token (COMMENT, ON UPDATE, CHECK (...), GENERATED ... , executable comments)
// kept as it stands. String literals are read as SHOW CREATE TABLE writes
// them: with backslash escapes, whatever the SQL mode.
class ColumnDefinitionText {
public:
    enum class ClauseKind { nullability, defaultValue, autoIncrement, other };

    struct Clause {
        ClauseKind kind = ClauseKind::other;
        QString leading;  // the blanks before it
        QString text;
    };

    // The element of the column named `column` (letter case aside) in a
    // CREATE TABLE text; none when no element has that name or it cannot be
    // split.
    static std::optional<ColumnDefinitionText> find(QStringView createTable, QStringView column);
    // The generated columns of a CREATE TABLE text whose expressions name
    // `column` (letter case aside): a change of it may change their values.
    static QStringList generatedFrom(QStringView createTable, const QString &column);
    // Splits one element, starting at its name.
    static std::optional<ColumnDefinitionText> parse(QStringView element);

    // The value of a quoted literal, read with backslash escapes unless
    // the mode has none (NO_BACKSLASH_ESCAPES).
    static QString unquotedString(QStringView quoted, bool backslashEscapes = true);
    // Whether a type stores text, so a character set may follow it.
    static bool isCharacterType(QStringView type);

    // The name as written (quoted or bare), and the name it stands for.
    const QString &nameText() const { return m_nameText; }
    QString name() const;
    const QString &type() const { return m_type; }
    const QList<Clause> &clauses() const { return m_clauses; }
    // The term after DEFAULT; none without a DEFAULT clause.
    std::optional<QString> defaultTerm() const;
    // The default's value when its term is a literal: a quoted string (an
    // introducer dropped) unescaped, or a plain number; none otherwise.
    std::optional<QString> defaultLiteral() const;

    // A generated column's expression, its parentheses included (the group
    // after AS); none for a stored column.
    std::optional<QString> generationExpression() const;
    // Whether the element says NOT NULL, and AUTO_INCREMENT.
    bool isNotNull() const;
    bool isAutoIncrement() const;

    // The whole element, and the part after the name and its blanks.
    QString render() const;
    QString definition() const;

    // Each single-quoted string read with backslash escapes and written
    // again with the quoting of the connection the statement goes to.
    void requote(const SQLQuoting &quoting);
    // The type part becomes `type`; the old character set and collation stay
    // when the new type stores text and names neither itself.
    void setType(const QString &type);
    void setNullable(bool nullable);
    // The whole clause ("DEFAULT ..."), or none to remove it.
    void setDefault(const std::optional<QString> &clause);
    void setAutoIncrement(bool autoIncrement);
    // Inside the column's own CHECK (...) clauses, every identifier equal to
    // `from` names `to` instead.
    void renameInChecks(const QString &from, const QString &to);

private:
    qsizetype indexOf(ClauseKind kind) const;
    // Inserts a NULL, DEFAULT or AUTO_INCREMENT clause (order 0, 1, 2) after
    // the clauses of those kinds that come before it.
    void insertAfterCore(qsizetype order, Clause clause);

    QString m_nameText;
    QString m_nameGap;
    QString m_type;
    QString m_characterSet;  // CHARACTER SET/CHARSET/COLLATE words of the type, blank-joined
    QList<Clause> m_clauses;
};
