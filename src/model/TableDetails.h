#pragma once

#include <QString>

#include <optional>

// General facts about one table or view, as the server reports them.
struct TableDetails {
    QString tableType;  // "BASE TABLE" or "VIEW"
    std::optional<QString> engine;
    std::optional<qint64> rowCount;  // the server's estimate
    std::optional<QString> collation;
    std::optional<QString> createTime;  // in the server's text form
    std::optional<QString> updateTime;
    std::optional<QString> comment;
    QString createStatement;  // empty when none came

    bool hasComment() const { return comment && !comment->trimmed().isEmpty(); }
};
