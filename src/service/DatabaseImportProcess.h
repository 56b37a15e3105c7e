#pragma once

#include "model/DatabaseImportProgress.h"
#include "service/MySQLToolConnection.h"
#include "service/ToolLoginGuard.h"
#include "service/ToolOptionFile.h"

#include <QProcess>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

// One run of mysql replaying an SQL file given as its standard input. Lives
// on the process thread like the dump: error output, the 0.25 s progress
// watcher and the end of the process are handled there, and progress and
// completion are called there.
class DatabaseImportProcess {
public:
    struct Command {
        QString executable;
        QStringList arguments;
        QString password;
        QString inputPath;
        qint64 totalBytes = 0;
        // The server the tool reaches through a login guard, when it needs one.
        std::optional<ToolLoginGuard::Server> guardedServer;
    };
    // The import of inputPath into database; its size is read now (0 when
    // it cannot be).
    static Command command(const QString &executable, const MySQLToolConnection &connection,
                           const QString &database, const QString &inputPath);

    using ProgressHandler = std::function<void(const DatabaseImportProgress &)>;
    // Called exactly once: none on success, else the text of the failure.
    using Completion = std::function<void(const std::optional<QString> &failure)>;

    static constexpr int progressIntervalMs = 250;

    static void start(Command command, ProgressHandler progress, Completion completion);

    // How far a process has read its standard input, from /proc; none when
    // that cannot be read.
    static std::optional<qint64> standardInputOffset(qint64 processId);

    // What a failed run reports of the client's error output: its "ERROR"
    // lines first, each message on one line (see toolMessageLines), then the
    // rest as it came. The client writes the failed
    // statement (which may be megabytes long) before the error that names
    // the line, and that error must be what a short status line shows; each
    // part is cut to an excerpt, marked "… (cut)", so a window can show it.
    static QString failureText(const QString &errorOutput);
    static constexpr qsizetype excerptCharacters = 400;

private:
    DatabaseImportProcess(Command command, ProgressHandler progress, Completion completion);

    static QProcessEnvironment toolEnvironment();
    static QString excerpt(const QString &text);
    // Keeps the error output's start and its end, where the error stands:
    // the tool echoes a failing statement whole.
    void keepErrorOutput(const QByteArray &chunk);
    void begin();
    void watch();
    void processEnded(int exitCode, QProcess::ExitStatus exitStatus);
    void finish(const std::optional<QString> &failure);
    void report(const QString &detail, qint64 bytesProcessed);
    QString importingDetail() const;

    std::shared_ptr<DatabaseImportProcess> self_;
    Command command_;
    ProgressHandler progress_;
    Completion completion_;
    std::unique_ptr<ToolOptionFile> optionFile_;
    std::unique_ptr<ToolLoginGuard> loginGuard_;
    QProcess *process_ = nullptr;
    QTimer *watcher_ = nullptr;
    static constexpr qsizetype keptErrorBytes = 16 * 1024;
    QByteArray errorHead_;
    QByteArray errorTail_;
    bool errorCut_ = false;
};
