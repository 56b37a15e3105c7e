/*
 * Folds the lines of a multi-line message into one entry, in a single pass that keeps the input
 * order.
 */
#include "service/ToolMessageLines.h"

QStringList toolMessageLines(const QStringList &lines, const std::function<bool(const QString &)> &startsMessage,
                             const std::function<bool(const QString &)> &ownLine)
{
    QStringList joined;
    bool inMessage = false;
    for (const QString &line : lines) {
        // joined has an entry here, since inMessage is set only after an append.
        if (inMessage && !startsMessage(line) && !ownLine(line)) {
            joined.last() += messageLineBreak + line;
            continue;
        }
        joined.append(line);
        inMessage = startsMessage(line);
    }
    return joined;
}
