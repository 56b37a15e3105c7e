/*
 * Runs mysqldump as a child process and turns its log and growing output file into progress
 * reports and one final result. start() registers the run and posts begin() to the process thread;
 * begin() prepares the option file, login guard, log and work file, and launch() starts the tool.
 * When a header was asked for, processEnded() launches a second run that appends to the first
 * one's output. Meanwhile two timers feed report(), one from the log and one from the file size.
 * Success, failure and cancel all end in finish(), which lets go of self_, so members must not be
 * touched after it.
 */
#include "service/DatabaseDumpProcess.h"

#include "service/ChildProcess.h"
#include "service/DumpProcessController.h"
#include "service/MySQLToolArguments.h"
#include "service/ProcessThread.h"
#include "service/ToolMessageLines.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

DatabaseDumpProcess::Command DatabaseDumpProcess::command(const QString &executable,
                                                          const MySQLToolConnection &connection,
                                                          const QString &database, const QStringList &objectNames,
                                                          const DatabaseDumpOptions &options,
                                                          const QString &outputPath)
{
    Command command{executable, {}, {}, connection.password, outputPath, objectNames,
                    ToolLoginGuard::serverFor(connection)};
    // With a header, two runs share one file through standard output, so the dump run gets
    // std::nullopt and carries no --result-file. Without one, the arguments name the destination,
    // which launch() exchanges for the work file.
    if (options.includeCreateDatabase) {
        command.headerArguments = MySQLToolArguments::createDatabaseHeader(connection, database);
        command.arguments = MySQLToolArguments::dump(connection, database, objectNames, options, std::nullopt);
    } else {
        command.arguments = MySQLToolArguments::dump(connection, database, objectNames, options, outputPath);
    }
    return command;
}

std::shared_ptr<DatabaseDumpProcess> DatabaseDumpProcess::start(Command command,
                                                                 std::shared_ptr<DumpProcessController> controller,
                                                                 ProgressHandler progress, Completion completion)
{
    // The controller is copied here rather than moved, since record() still needs it.
    std::shared_ptr<DatabaseDumpProcess> dump(
        new DatabaseDumpProcess(std::move(command), controller, std::move(progress), std::move(completion)));
    // Recorded before anything runs, so a cancel from now on reaches it.
    controller->record(dump);
    // Alive until it has ended, also when a newer dump replaces it in the
    // controller.
    dump->self_ = dump;
    ProcessThread::post([dump] { dump->begin(); });
    return dump;
}

// trackedObjects_ is filled from command_, not from the parameter, which has been moved from by
// then. This relies on command_ being declared before trackedObjects_ in the class.
DatabaseDumpProcess::DatabaseDumpProcess(Command command, std::shared_ptr<DumpProcessController> controller,
                                         ProgressHandler progress, Completion completion)
    : command_(std::move(command)),
      controller_(std::move(controller)),
      progress_(std::move(progress)),
      completion_(std::move(completion)),
      trackedObjects_(command_.trackedObjects.begin(), command_.trackedObjects.end())
{
}

bool DatabaseDumpProcess::terminate()
{
    // process_ changes on the process thread, so it is read there too. The result is also false
    // before launch() has made a process; launch() then asks the controller whether a cancel came.
    return ProcessThread::call([this] {
        if (!process_ || process_->state() == QProcess::NotRunning)
            return false;
        process_->terminate();
        return true;
    });
}

std::optional<QString> DatabaseDumpProcess::objectNamedIn(const QString &line, const QSet<QString> &names)
{
    // Other lines ("-- Connecting to host...") may hold any name by chance.
    static const QStringList starts{QStringLiteral("-- Retrieving table structure for table "),
                                    QStringLiteral("-- Retrieving view structure for table ")};
    static const QString end = QStringLiteral("...");
    for (const QString &start : starts) {
        if (!line.startsWith(start) || !line.endsWith(end))
            continue;
        // "-- Retrieving table structure for table orders..." leaves "orders". Only the final
        // three dots are cut, so a name that has dots of its own stays whole.
        const QString name = line.mid(start.size(), line.size() - start.size() - end.size());
        if (names.contains(name))
            return name;
    }
    return std::nullopt;
}

QString DatabaseDumpProcess::failureText(const QString &errorOutput)
{
    QStringList lines = errorOutput.trimmed().split(QLatin1Char('\n'));
    // The progress log before the error, and the log line the tool leaves as
    // it exits; a "-- " line within the error is the server's.
    static const QRegularExpression exitLine(QStringLiteral("^-- Disconnecting from .*\\.\\.\\.$"));
    // Stops at the first line without "-- ", so a line of that form further down, inside the
    // error, is kept.
    while (!lines.isEmpty() && lines.first().startsWith(QStringLiteral("-- ")))
        lines.removeFirst();
    while (!lines.isEmpty() && exitLine.match(lines.last()).hasMatch())
        lines.removeLast();
    if (lines.isEmpty())
        return errorOutput.trimmed();
    // The tool's own messages begin with its name ("mysqldump: ").
    static const QRegularExpression toolName(QStringLiteral("^[\\w.-]+: "));
    // From "mysqldump: Got error: 1045" this takes "mysqldump: ", and only lines with that prefix
    // then begin a message. When the first line has no such prefix, the capture is empty and each
    // line counts as a beginning.
    const QString prefix = toolName.match(lines.first()).captured();
    const auto startsMessage = [&prefix](const QString &line) { return prefix.isEmpty() || line.startsWith(prefix); };
    return toolMessageLines(lines, startsMessage, [](const QString &) { return false; }).join(QLatin1Char('\n'));
}

bool DatabaseDumpProcess::createWorkFile(QString *error)
{
    work_ = std::make_unique<PrivateSaveFile>(command_.outputPath);
    if (work_->open()) {
        // Disk writes overlap the dump instead of all waiting for its end.
        work_->syncWhileWriting();
        return true;
    }
    *error = work_->errorString();
    // Null again after a failed open, so outputSize() does not ask an unopened file.
    work_.reset();
    return false;
}

void DatabaseDumpProcess::begin()
{
    report(QStringLiteral("Preparing export…"), 0, 0);

    // Both timers must exist before the first step that can fail, because finish() stops them
    // without a null check. Their ticks wait for the event loop, so readErrorOutput() does not run
    // before log_ is set.
    timer_ = startTimer(progressIntervalMs, &DatabaseDumpProcess::tick);
    logTimer_ = startTimer(logIntervalMs, &DatabaseDumpProcess::readErrorOutput);

    QString error;
    // Each step runs only if the one before it succeeded, so error holds the text of the first
    // failure. A null log_ below therefore stands for a failure in any of the three.
    optionFile_ = ToolOptionFile::create(command_.password, &error);
    if (optionFile_ && command_.guardedServer)
        loginGuard_ = ToolLoginGuard::create(*command_.guardedServer, &error);
    if (optionFile_ && (!command_.guardedServer || loginGuard_))
        log_ = ToolLogFile::create(&error);
    if (!log_ || !createWorkFile(&error)) {
        finish(error);
        return;
    }
    inHeader_ = !command_.headerArguments.isEmpty();
    launch(inHeader_ ? command_.headerArguments : command_.arguments, false);
}

QTimer *DatabaseDumpProcess::startTimer(int intervalMs, void (DatabaseDumpProcess::*onTick)())
{
    auto *timer = new QTimer(ProcessThread::context());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
    // Capturing a bare this holds because finish() stops the timer before it releases self_.
    QObject::connect(timer, &QTimer::timeout, timer, [this, onTick] { (this->*onTick)(); });
    timer->start();
    return timer;
}

void DatabaseDumpProcess::launch(const QStringList &arguments, bool appendOutput)
{
    // A cancel that came before there was a process to stop.
    if (controller_->isCanceled()) {
        report(QStringLiteral("Export canceled"), 0, 0);
        finish(canceledText());
        return;
    }
    auto *process = new QProcess(ProcessThread::context());
    process_ = process;
    process->setProgram(command_.executable);
    QStringList toolArguments = QStringList{optionFile_->argument()}
        + (loginGuard_ ? loginGuard_->arguments() : QStringList()) + arguments;
    // The command names the destination; the tool writes the work file.
    const QString resultFile = QStringLiteral("--result-file=") + command_.outputPath;
    const qsizetype resultAt = toolArguments.indexOf(resultFile);
    // Only an option before the "--" separator is exchanged; the same text after it would be an
    // operand. The header run and the dump that follows it have no such option, so indexOf() gives
    // -1 and nothing changes.
    if (resultAt >= 0 && resultAt < toolArguments.indexOf(QStringLiteral("--")))
        toolArguments[resultAt] = QStringLiteral("--result-file=") + work_->writePath();
    process->setArguments(toolArguments);
    ChildProcess::prepare(*process, {optionFile_->descriptor(), work_->descriptor()});
    process->setStandardInputFile(QProcess::nullDevice());
    // Both runs of a dump with a header write one log.
    process->setStandardErrorFile(log_->path(), QIODevice::Append);
    // The header run truncates the work file and the dump after it appends. A single run writes
    // through --result-file instead, so its standard output is discarded.
    if (inHeader_ || appendOutput)
        process->setStandardOutputFile(work_->writePath(), appendOutput ? QIODevice::Append : QIODevice::Truncate);
    else
        process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [this](int exitCode) { processEnded(exitCode); });
    process->start();
    if (!process->waitForStarted()) {
        // The text is copied first because finish() gives up the process. Disconnecting keeps a
        // late finished signal from ending the dump a second time.
        const QString error = process->errorString();
        QObject::disconnect(process, nullptr, process, nullptr);
        finish(error);
    }
}

void DatabaseDumpProcess::readErrorOutput()
{
    const QByteArray chunk = log_->readNew();
    if (chunk.isEmpty())
        return;
    capturedErrorOutput_ += chunk;
    bufferedError_ += chunk;
    qsizetype end;
    // Only whole lines are decoded: a chunk may end inside a line, or inside a multi-byte
    // character, and the remainder waits in bufferedError_ for the next read.
    while ((end = bufferedError_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(bufferedError_.left(end)).trimmed();
        bufferedError_.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        if (const auto name = objectNamedIn(line, trackedObjects_)) {
            // A set, so a name met twice counts once in the progress.
            seenObjects_.insert(*name);
            currentObject_ = name;
        }
        report(line, seenObjects_.size(), outputSize());
    }
}

void DatabaseDumpProcess::tick()
{
    const qint64 size = outputSize();
    // lastReportedBytes_ starts at -1, so the first tick reports even an empty file; later ticks
    // stay silent while the size stands still.
    if (size == lastReportedBytes_)
        return;
    lastReportedBytes_ = size;
    report(currentObject_ ? QStringLiteral("Dumping ") + *currentObject_ + QStringLiteral("…")
                          : QStringLiteral("Writing dump file…"),
           seenObjects_.size(), size);
}

void DatabaseDumpProcess::processEnded(int exitCode)
{
    // Picks up what the tool wrote since the last log tick, before the output is judged or the
    // next run starts.
    readErrorOutput();
    const bool failed = process_->exitStatus() != QProcess::NormalExit || exitCode != 0;
    // A header that succeeded but was canceled skips this block with inHeader_ still true. That
    // also keeps it out of the success branch below, so a file holding only the header is not
    // committed.
    if (inHeader_ && !failed && !controller_->isCanceled()) {
        inHeader_ = false;
        // Deferred, as this method runs inside the process's own finished signal.
        process_->deleteLater();
        launch(command_.arguments, true);
        return;
    }

    // Measured while work_ still exists; once it is reset, outputSize() looks at the destination
    // instead.
    const qint64 size = outputSize();
    // A tool that ended well has finished the dump, whatever cancel came
    // after its end.
    if (!failed && !inHeader_) {
        if (!work_->commit()) {
            const QString error = work_->errorString();
            work_.reset();
            finish(QStringLiteral("The dump could not be saved to %1: %2").arg(command_.outputPath, error));
            return;
        }
        work_.reset();
        currentObject_.reset();
        // Reports the full count rather than seenObjects_, so progress reaches its end even if
        // some names never appeared in the log.
        report(QStringLiteral("Export complete"), command_.trackedObjects.size(), size);
        finish(std::nullopt);
    } else if (controller_->isCanceled()) {
        work_.reset();
        report(QStringLiteral("Export canceled"), seenObjects_.size(), size);
        finish(canceledText());
    } else if (const auto refusal = loginGuard_ ? loginGuard_->failure() : std::nullopt) {
        // The tool only saw its connection end.
        finish(*refusal);
    } else {
        // Uses the complete capture rather than bufferedError_, so a last line without a newline
        // is included.
        const QString errorOutput = failureText(QString::fromUtf8(capturedErrorOutput_));
        finish(!errorOutput.isEmpty() ? errorOutput
                                      : QStringLiteral("mysqldump exited with status %1.").arg(exitCode));
    }
}

void DatabaseDumpProcess::finish(const std::optional<QString> &failure)
{
    for (QTimer *timer : {timer_, logTimer_}) {
        timer->stop();
        timer->deleteLater();
    }
    timer_ = nullptr;
    logTimer_ = nullptr;
    if (process_) {
        QObject::disconnect(process_, nullptr, process_, nullptr);
        process_->deleteLater();
    }
    process_ = nullptr;
    optionFile_.reset();
    loginGuard_.reset();
    log_.reset();
    work_.reset();
    controller_->clearProcess(this);
    // Moved into a local, so the object outlives the completion call even when this was the last
    // reference. It may be destroyed as this method returns.
    const auto keepAlive = std::move(self_);
    completion_(failure);
}

void DatabaseDumpProcess::report(const QString &detail, qint64 completed, qint64 bytes)
{
    if (progress_)
        progress_(DatabaseDumpProgress{detail, completed, command_.trackedObjects.size(), currentObject_, bytes});
}

qint64 DatabaseDumpProcess::outputSize() const
{
    // Without a work file, before it is made or after it is gone, this is the size of whatever
    // stands at the destination, or 0 if nothing does.
    return work_ ? work_->size() : QFileInfo(command_.outputPath).size();
}
