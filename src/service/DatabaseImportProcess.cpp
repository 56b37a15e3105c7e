/*
 * Feeds an SQL file to the mysql client as its standard input and reports how far the client has
 * read. start() posts begin() to the process thread, which prepares the option file and login
 * guard, checks the input and launches the tool. A timer then calls watch(), which takes the read
 * position from /proc, while error output collects in a bounded head and tail. processEnded()
 * chooses the result, and finish() hands it over and releases self_, so members must not be
 * touched after it.
 */
#include "service/DatabaseImportProcess.h"

#include "service/ChildProcess.h"
#include "service/MySQLToolArguments.h"
#include "service/ProcessThread.h"
#include "service/ToolMessageLines.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

DatabaseImportProcess::Command DatabaseImportProcess::command(const QString &executable,
                                                              const MySQLToolConnection &connection,
                                                              const QString &database, const QString &inputPath)
{
    return Command{executable,
                   MySQLToolArguments::import(connection, database),
                   connection.password,
                   inputPath,
                   QFileInfo(inputPath).size(),
                   ToolLoginGuard::serverFor(connection)};
}

void DatabaseImportProcess::start(Command command, ProgressHandler progress, Completion completion)
{
    std::shared_ptr<DatabaseImportProcess> import(
        new DatabaseImportProcess(std::move(command), std::move(progress), std::move(completion)));
    // Alive until it has ended.
    import->self_ = import;
    // A raw pointer is enough because self_ owns the object. self_ must be set before posting,
    // since begin() may run and finish on the other thread at once.
    ProcessThread::post([raw = import.get()] { raw->begin(); });
}

DatabaseImportProcess::DatabaseImportProcess(Command command, ProgressHandler progress, Completion completion)
    : command_(std::move(command)), progress_(std::move(progress)), completion_(std::move(completion))
{
}

std::optional<qint64> DatabaseImportProcess::standardInputOffset(qint64 processId)
{
    // Entry 0 is standard input. Its position is meaningful because the tool is given the file
    // itself, not a pipe that this program fills.
    QFile info(QStringLiteral("/proc/%1/fdinfo/0").arg(processId));
    if (!info.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : info.readAll().split('\n')) {
        if (line.startsWith("pos:")) {
            bool ok = false;
            // For "pos:\t4096", mid(4) leaves "\t4096", and trimming gives 4096.
            const qint64 offset = line.mid(4).trimmed().toLongLong(&ok);
            if (ok)
                return offset;
        }
    }
    return std::nullopt;
}

QProcessEnvironment DatabaseImportProcess::toolEnvironment()
{
    // The client's editor and pager commands are off; should one still run,
    // it finds nothing it could start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {QStringLiteral("EDITOR"), QStringLiteral("VISUAL"), QStringLiteral("PAGER")})
        environment.insert(name, QStringLiteral("/dev/null"));
    return environment;
}

void DatabaseImportProcess::begin()
{
    report(QStringLiteral("Preparing import…"), 0);

    QString error;
    optionFile_ = ToolOptionFile::create(command_.password, &error);
    if (optionFile_ && command_.guardedServer)
        loginGuard_ = ToolLoginGuard::create(*command_.guardedServer, &error);
    // finish() may release the last reference to this object, so each failure here returns right
    // after it.
    if (!optionFile_ || (command_.guardedServer && !loginGuard_)) {
        finish(error);
        return;
    }
    // Opened here only to report a missing or unreadable file with the
    // system's words; QProcess opens it again as the tool's standard input.
    QFile input(command_.inputPath);
    if (!input.open(QIODevice::ReadOnly)) {
        finish(input.errorString());
        return;
    }
    input.close();

    process_ = new QProcess(ProcessThread::context());
    process_->setProgram(command_.executable);
    process_->setArguments(QStringList{optionFile_->argument()}
                           + (loginGuard_ ? loginGuard_->arguments() : QStringList()) + command_.arguments);
    ChildProcess::prepare(*process_, {optionFile_->descriptor()});
    process_->setProcessEnvironment(toolEnvironment());
    process_->setStandardInputFile(command_.inputPath);
    process_->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process_, &QProcess::readyReadStandardError, process_,
                     [this] { keepErrorOutput(process_->readAllStandardError()); });
    QObject::connect(process_, &QProcess::finished, process_,
                     [this](int exitCode, QProcess::ExitStatus exitStatus) { processEnded(exitCode, exitStatus); });
    process_->start();
    if (!process_->waitForStarted()) {
        // Disconnected first, so that finish() is not reached again through the finished signal.
        QObject::disconnect(process_, nullptr, process_, nullptr);
        finish(process_->errorString());
        return;
    }

    report(importingDetail(), 0);
    // With an empty file, or one whose size could not be read, there is no total to measure
    // against, so no watcher runs.
    if (command_.totalBytes < 1)
        return;
    watcher_ = new QTimer(ProcessThread::context());
    watcher_->setInterval(progressIntervalMs);
    QObject::connect(watcher_, &QTimer::timeout, watcher_, [this] { watch(); });
    watcher_->start();
    watch();
}

void DatabaseImportProcess::watch()
{
    if (!process_ || process_->state() == QProcess::NotRunning)
        return;
    // Capped because the size was read earlier, in command(): if the file was 1000 bytes then and
    // has grown, an offset of 1200 is reported as 1000. The offset counts bytes read, not
    // statements carried out.
    if (const auto offset = standardInputOffset(process_->processId()))
        report(importingDetail(), std::min(*offset, command_.totalBytes));
}

void DatabaseImportProcess::processEnded(int exitCode, QProcess::ExitStatus exitStatus)
{
    // Takes what is still unread in the pipe, since the error that explains the exit may be in it.
    keepErrorOutput(process_->readAllStandardError());
    const QString errorOutput =
        QString::fromUtf8(errorHead_ + (errorCut_ ? QByteArray("…\n") : QByteArray()) + errorTail_).trimmed();
    if (exitStatus == QProcess::NormalExit && exitCode == 0) {
        report(QStringLiteral("Import complete"), command_.totalBytes);
        finish(std::nullopt);
    } else if (const auto refusal = loginGuard_ ? loginGuard_->failure() : std::nullopt) {
        // The tool only saw its connection end.
        finish(*refusal);
    } else if (!errorOutput.isEmpty()) {
        finish(failureText(errorOutput));
    } else if (exitStatus == QProcess::CrashExit) {
        finish(QStringLiteral("mysql terminated due to signal %1.").arg(exitCode));
    } else {
        finish(QStringLiteral("mysql exited with status %1.").arg(exitCode));
    }
}

void DatabaseImportProcess::keepErrorOutput(const QByteArray &chunk)
{
    errorTail_ += chunk;
    // The head fills first, up to 16384 bytes, and the tail keeps the latest 16384. A first chunk
    // of 20480 bytes gives a head of 16384 and a tail of 4096. A second such chunk makes the tail
    // 24576, so its oldest 8192 bytes go and errorCut_ is set, which makes processEnded() put "…"
    // between the parts.
    const qsizetype toHead = std::min(keptErrorBytes - errorHead_.size(), errorTail_.size());
    if (!errorCut_ && toHead > 0) {
        errorHead_ += errorTail_.left(toHead);
        errorTail_.remove(0, toHead);
    }
    if (errorTail_.size() > keptErrorBytes) {
        errorTail_.remove(0, errorTail_.size() - keptErrorBytes);
        errorCut_ = true;
    }
}

QString DatabaseImportProcess::failureText(const QString &errorOutput)
{
    const auto isError = [](const QString &line) { return line.startsWith(QStringLiteral("ERROR")); };
    // The frame of the client's echo of a statement.
    const auto isFrame = [](const QString &line) { return line == QStringLiteral("--------------"); };
    const QStringList lines = toolMessageLines(errorOutput.trimmed().split(QLatin1Char('\n')), isError, isFrame);
    QStringList errors;
    QStringList rest;
    for (const QString &line : lines)
        (isError(line) ? errors : rest) << line;
    const QString others = rest.join(QLatin1Char('\n')).trimmed();
    // With only one kind of line there is nothing to reorder, so a single excerpt holds it all.
    if (errors.isEmpty() || others.isEmpty())
        return excerpt(lines.join(QLatin1Char('\n')));
    // Cut separately, so a long echoed statement cannot push the error out. An echoed INSERT
    // followed by "ERROR 1064 ..." comes out as the error, a blank line, then the INSERT.
    return excerpt(errors.join(QLatin1Char('\n'))) + QStringLiteral("\n\n") + excerpt(others);
}

QString DatabaseImportProcess::excerpt(const QString &text)
{
    if (text.size() <= excerptCharacters)
        return text;
    // Not inside a surrogate pair.
    qsizetype end = excerptCharacters;
    // If character 400 is the low half of a pair, its high half is at 399, so the cut moves back
    // to 399 and drops both.
    if (text.at(end).isLowSurrogate())
        --end;
    return text.left(end) + QStringLiteral("… (cut)");
}

void DatabaseImportProcess::finish(const std::optional<QString> &failure)
{
    // Both pointers are checked because begin() can fail before it has made the process or the
    // watcher.
    if (watcher_) {
        watcher_->stop();
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    if (process_) {
        QObject::disconnect(process_, nullptr, process_, nullptr);
        process_->deleteLater();
        process_ = nullptr;
    }
    optionFile_.reset();
    loginGuard_.reset();
    // Keeps the object alive until the completion has returned.
    const auto keepAlive = std::move(self_);
    completion_(failure);
}

void DatabaseImportProcess::report(const QString &detail, qint64 bytesProcessed)
{
    if (progress_)
        progress_(DatabaseImportProgress{detail, bytesProcessed, command_.totalBytes});
}

QString DatabaseImportProcess::importingDetail() const
{
    return QStringLiteral("Importing ") + QFileInfo(command_.inputPath).fileName() + QStringLiteral("…");
}
