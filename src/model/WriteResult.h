#pragma once

#include <QList>
#include <QString>

#include <optional>

// One warning the server left on a statement (a row of SHOW WARNINGS).
struct WriteWarning {
    QString level;  // "Warning", "Note" or "Error"
    unsigned code = 0;
    QString message;

    friend bool operator==(const WriteWarning &, const WriteWarning &) = default;
};

// What the server said about one data-changing statement, all from its own
// reply: the counts a multi-row INSERT reports and the warnings it left.
struct WriteResult {
    enum class Failure {
        none,
        // The server answered with an error: the statement ran and failed
        // (a transactional engine kept nothing of it).
        rejected,
        // Never sent: the connection could not be (re)opened first.
        notSent,
        // The connection broke after the statement was sent: the server may
        // or may not have applied it. It is not sent again.
        connectionLost,
    };

    Failure failure = Failure::none;
    std::optional<QString> error;  // the server's or client's text, on failure
    unsigned errorCode = 0;

    qint64 affectedRows = 0;
    // From the info line ("Records: 3  Duplicates: 1  Warnings: 0"); a
    // one-row statement has none.
    std::optional<qint64> records;
    std::optional<qint64> duplicates;
    qint64 warningCount = 0;
    // The first ten rows of SHOW WARNINGS, read only when warningCount > 0.
    QList<WriteWarning> warnings;

    bool succeeded() const { return failure == Failure::none; }
    bool mayHaveRun() const { return failure == Failure::connectionLost; }
};
