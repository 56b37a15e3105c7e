#pragma once

#include <QtGlobal>

// One code token of SQL text: comments and executable-comment markers are
// gone, a string or a quoted name is one token.
struct SqlCodeToken {
    enum class Kind : quint8 { Word, String, QuotedName, Symbol };

    qsizetype start = 0;
    qsizetype length = 0;
    int depth = 0;  // parentheses open around it; "(" and its ")" count outside
    Kind kind = Kind::Symbol;
    bool inExecutableComment = false;  // it lies inside "/*! ... */"

    qsizetype end() const { return start + length; }
};
