#pragma once

#include "model/WriteResult.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// What a row write tells the user when the server left warnings on it (a
// lenient sql_mode stores 127 for 300, cuts a text, stores a zero date):
// the values it stored where they differ from what was typed, and the
// warnings themselves. The count is the reply's, never read from a text.
class ServerChangeNote {
public:
    // A value the write sent, as the user typed it.
    struct Written {
        QString column;
        QString typed;
        bool asNull = false;  // sent as the NULL keyword
    };
    // A value as the server holds it after the write.
    struct Stored {
        QString text;
        bool isNull = false;
    };

    // "1 warning: …" or "3 warnings: …; …; …", the kept texts in the
    // server's order, "…" for those not kept.
    static QString warnings(const WriteResult &write);
    // stored: by column, the row read back after the write; none when it
    // could not be read. "The server stored `v` = 'toolo' (typed
    // 'toolongvalue'), with 1 warning: …", or "The server left 1 warning: …"
    // when every value read back is as typed or nothing could be read.
    static QString text(const QList<Written> &written, const std::optional<QHash<QString, Stored>> &stored,
                        const WriteResult &write);
    // The note of an UPDATE that found its row, changed nothing of it and
    // left warnings: the server would not store what was typed.
    static QString notUpdated(const QString &note) { return QStringLiteral("Row not updated. ") + note; }

private:
    static QString shown(const QString &text, bool isNull);
};
