#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A client tool's error output as lines, each of its messages on one: a
// server's words with line breaks inside a message stay on the line that
// says they are the server's, each break shown as messageLineBreak. A line
// continues the message before it unless it starts a message or is the
// tool's own framing (ownLine).
QStringList toolMessageLines(const QStringList &lines, const std::function<bool(const QString &)> &startsMessage,
                             const std::function<bool(const QString &)> &ownLine);

inline const QString messageLineBreak = QStringLiteral(" \u21b5 ");
