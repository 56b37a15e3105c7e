#pragma once

#include "model/DatabaseDumpOptions.h"
#include "model/DatabaseDumpProgress.h"
#include "model/PrivateSaveFile.h"
#include "service/MySQLToolConnection.h"
#include "service/ToolLogFile.h"
#include "service/ToolLoginGuard.h"
#include "service/ToolOptionFile.h"

#include <QProcess>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DumpProcessController;
class QTimer;

// One run of mysqldump into a file, watched for progress. The tool writes a
// private (0600) unnamed file in the destination's folder (PrivateSaveFile),
// put in place only when the dump succeeded, so a failed, canceled or killed
// dump leaves whatever was at the destination as it was, and nothing beside
// it. The tool dies with the app (ChildProcess). Its error output goes to a
// log file (ToolLogFile) read on a timer, not line by line as it comes: with
// --verbose the tool writes lines for every table. Everything after start()
// happens on the process thread (ProcessThread): the log and file-size
// timers and the end of the process, so the dump's own state needs no lock.
// Progress and completion are called there; callers move them to their own
// thread.
class DatabaseDumpProcess {
public:
    struct Command {
        QString executable;
        // When not empty, run first; its standard output starts the file and
        // the main run's standard output is appended (arguments then carry no
        // --result-file).
        QStringList headerArguments;
        QStringList arguments;
        QString password;
        QString outputPath;
        // The objects dumped, in order: the tool's "Retrieving ... structure
        // for table" lines that name one of them move the per-object progress.
        QStringList trackedObjects;
        // The server the tool reaches through a login guard, when it needs one.
        std::optional<ToolLoginGuard::Server> guardedServer;
    };
    // The dump of the named objects of database into outputPath.
    static Command command(const QString &executable, const MySQLToolConnection &connection,
                           const QString &database, const QStringList &objectNames,
                           const DatabaseDumpOptions &options, const QString &outputPath);

    using ProgressHandler = std::function<void(const DatabaseDumpProgress &)>;
    // Called exactly once: none on success, else the text of the failure.
    using Completion = std::function<void(const std::optional<QString> &failure)>;
    // The failure text of a canceled dump.
    static QString canceledText() { return QStringLiteral("Dump canceled."); }

    static constexpr int progressIntervalMs = 750;
    // How often the tool's new log lines are read and reported.
    static constexpr int logIntervalMs = 100;

    // Records the dump in the controller and starts it; the caller has begun
    // the dump there (DumpProcessController::beginDump) when it was asked for.
    static std::shared_ptr<DatabaseDumpProcess> start(Command command,
                                                      std::shared_ptr<DumpProcessController> controller,
                                                      ProgressHandler progress, Completion completion);

    // Any thread. True when a running process was terminated.
    bool terminate();

    // What a failed run reports of the tool's error output: its own
    // progress log (the "-- " lines of --verbose before the error, its
    // closing line after it) left out, so the error itself comes first, each
    // message on one line (see toolMessageLines); the whole output when
    // nothing else is left.
    static QString failureText(const QString &errorOutput);

    // The tracked name whose structure a line of the tool's verbose output
    // starts on; none for any other line.
    static std::optional<QString> objectNamedIn(const QString &line, const QSet<QString> &names);

private:
    DatabaseDumpProcess(Command command, std::shared_ptr<DumpProcessController> controller,
                        ProgressHandler progress, Completion completion);

    void begin();
    void launch(const QStringList &arguments, bool appendOutput);
    QTimer *startTimer(int intervalMs, void (DatabaseDumpProcess::*onTick)());
    void readErrorOutput();
    void tick();
    void processEnded(int exitCode);
    void finish(const std::optional<QString> &failure);
    void report(const QString &detail, qint64 completed, qint64 bytes);
    qint64 outputSize() const;
    bool createWorkFile(QString *error);

    std::shared_ptr<DatabaseDumpProcess> self_;
    Command command_;
    std::shared_ptr<DumpProcessController> controller_;
    ProgressHandler progress_;
    Completion completion_;

    std::unique_ptr<ToolOptionFile> optionFile_;
    std::unique_ptr<ToolLoginGuard> loginGuard_;
    std::unique_ptr<ToolLogFile> log_;
    // Where the tool writes until the dump has succeeded.
    std::unique_ptr<PrivateSaveFile> work_;
    QProcess *process_ = nullptr;
    QTimer *timer_ = nullptr;
    QTimer *logTimer_ = nullptr;
    bool inHeader_ = false;
    QByteArray bufferedError_;
    QByteArray capturedErrorOutput_;
    // Sets: a dump of thousands of tables reads two lines for each.
    QSet<QString> trackedObjects_;
    QSet<QString> seenObjects_;
    std::optional<QString> currentObject_;
    qint64 lastReportedBytes_ = -1;
};
