#pragma once

#include <QString>
#include <QUtf8StringView>

// The text a result grid shows for a cell: line breaks and tabs as spaces,
// every run of two or more white-space characters as one space, and at most
// 240 user-perceived characters, a longer text cut there and ended with "…".
// "NULL" stays "NULL". Only as much of the cell is read as those 241
// characters need, so a cell of many megabytes costs no more than a short one.
class ResultDisplayText {
public:
    static constexpr qsizetype maximumCharacters = 240;

    static QString of(QUtf8StringView cell);
    // A binary value: as of() while its bytes read as text (valid UTF-8
    // without control characters other than tab and line breaks), else
    // "<BINARY n bytes>", never its bytes decoded (a spatial value always
    // holds control bytes).
    static QString ofBytes(QByteArrayView cell);
};
