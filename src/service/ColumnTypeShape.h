#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// A column type as written after a column's name ("decimal(10,2) unsigned",
// "varchar(20) CHARACTER SET latin1"), read into the parts that decide
// whether one type holds every value of another.
struct ColumnTypeShape {
    enum class Family { number, temporal, bytes, text };

    QString base;            // the type word, lower case
    QStringList arguments;   // inside the parentheses, as written
    bool isUnsigned = false; // UNSIGNED or ZEROFILL
    QString rest;            // every other word, lower case, blank-joined

    // None for a text that is not one type word with optional arguments and
    // words: a comment, a backslash, a second parenthesised group or any
    // other symbol. Such a text is never built into a statement of ours.
    static std::optional<ColumnTypeShape> read(QStringView type);

    // How the server compares two values of the family.
    Family family() const;

    friend bool operator==(const ColumnTypeShape &, const ColumnTypeShape &) = default;
};

// Whether every value `from` can hold comes through a change to `to`
// unchanged: the same type, or a plain widening (a larger integer or
// decimal, a longer string or text in the same character set, finer
// fractional seconds). False whenever that is not certain.
bool typeChangeKeepsValues(const ColumnTypeShape &from, const ColumnTypeShape &to);
