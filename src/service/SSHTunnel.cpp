/*
 * Runs an ssh port forward as a child process and reports its loopback address once that child
 * itself listens there. open() checks the configuration, settles the local port and arguments, and
 * starts ssh, through expect when a password is given. It then polls until the listener appears,
 * the process ends, the caller cancels or the time runs out. The process lives on the process
 * thread, so process_ is used there through ProcessThread::call, while the pauses happen on the
 * calling thread. stop() ends the process and clears process_, and open() begins with it.
 */
#include "service/SSHTunnel.h"

#include "service/ChildProcess.h"
#include "service/ExternalToolLocator.h"
#include "service/ProcessThread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString expectPath = QStringLiteral("/usr/bin/expect");

// The read end of a pipe that holds the password and nothing else;
// close-on-exec, and -1 when it cannot be made.
int passwordPipe(const QString &password)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    // A password is far smaller than a pipe's buffer: one write takes it.
    const QByteArray bytes = password.toUtf8();
    const bool written = ::write(ends[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(ends[1]);
    // The write end is already closed, so the script's read meets end of file right after the
    // password instead of waiting for more.
    if (written)
        return ends[0];
    ::close(ends[0]);
    return -1;
}

// Guards knownHostsFile, which all tunnels share: setKnownHostsFile may change it while another
// thread builds its arguments.
QMutex knownHostsLock;
QString knownHostsFile;

// No shell expands the path before sshArguments checks that it exists. Only ~ and ~/ are handled:
// ~/keys/a becomes the home folder plus /keys/a, while ~other/a is returned unchanged.
QString expandedHome(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

bool startsWithDash(const QString &value)
{
    return value.startsWith(QLatin1Char('-'));
}

// Port 0 lets the kernel choose a free port when the address is bound.
sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The inode of the socket listening on 127.0.0.1:port, from the kernel's
// table of TCP sockets; 0 when none listens.
quint64 loopbackListenerInode(int port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    constexpr int localField = 1, stateField = 3, inodeField = 9;
    const QByteArray listening = "0A";
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The size check comes first because the split leaves an empty last line, which has no
        // such fields.
        if (fields.size() > inodeField && fields[localField] == local && fields[stateField] == listening)
            return fields[inodeField].toULongLong();
    }
    return 0;
}

// The process and every process below it.
QList<qint64> processTree(qint64 root)
{
    // One pass over /proc groups the processes by parent. A process that ends between the listing
    // and the open is skipped.
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray text = stat.readAll();
        // Searching for the last parenthesis steps over the whole name: in "812 (a (b) c) S 640"
        // the rest starts at S, so after[0] is the state and after[1] the parent, 640.
        const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1)
            children[after[1].toLongLong()].append(pid);
    }
    QList<qint64> tree{root};
    // The list grows while it is walked, so children appended here have their own children looked
    // up in a later round.
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.value(tree[i]);
    return tree;
}

// A descriptor open on a socket is a link whose target reads like socket:[12345], with the inode
// from the kernel's table. Such targets are no real paths, and the listing would leave these links
// out without QDir::System. A process whose folder cannot be read counts as not holding the
// socket.
bool processHoldsSocket(qint64 pid, quint64 inode)
{
    const QByteArray socket = "socket:[" + QByteArray::number(inode) + "]";
    const QByteArray folder = "/proc/" + QByteArray::number(pid) + "/fd";
    const QStringList descriptors = QDir(QString::fromLatin1(folder))
                                        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : descriptors) {
        char target[64];
        const QByteArray path = folder + '/' + fd.toLatin1();
        // readlink writes no terminating zero, so the target is compared by the returned length.
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length > 0 && QByteArray(target, length) == socket)
            return true;
    }
    return false;
}

// Pauses for ms, returning early (true) once stop says so.
bool pauseUnless(int ms, const std::function<bool()> &stop)
{
    // Sleeps in slices of at most 20 ms, so stop is noticed soon after it turns true. It is asked
    // once more after the deadline to catch a change during the last slice. An empty stop lets the
    // pause run its full time.
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        if (stop && stop())
            return true;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(20, deadline.remainingTime())));
    }
    return stop && stop();
}

}

SSHTunnel::~SSHTunnel()
{
    // The process is parented to the process thread's context, not to this object, so it would
    // otherwise go on running without its tunnel.
    stop();
}

void SSHTunnel::setKnownHostsFile(const QString &path)
{
    const QMutexLocker locker(&knownHostsLock);
    knownHostsFile = path;
}

QString SSHTunnel::login(const SSHTunnelConfig &config)
{
    return config.sshUser.trimmed() + QLatin1Char('@') + config.sshHost.trimmed();
}

QStringList SSHTunnel::sshArguments(const SSHTunnelConfig &config, int localPort, QString *error)
{
    // ExitOnForwardFailure makes ssh exit when it cannot listen on the local port, which open()
    // sees as an ended process. With the two alive settings ssh gives up on a silent server after
    // about 3 x 30 = 90 seconds. accept-new still refuses a host key that has changed.
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("ExitOnForwardFailure=yes"),
                          QStringLiteral("-o"), QStringLiteral("ServerAliveInterval=30"),
                          QStringLiteral("-o"), QStringLiteral("ServerAliveCountMax=3"),
                          QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=accept-new")};
    {
        const QMutexLocker locker(&knownHostsLock);
        if (!knownHostsFile.isEmpty())
            arguments << QStringLiteral("-o") << QStringLiteral("UserKnownHostsFile=") + knownHostsFile;
    }
    // An IPv6 address is bracketed, or its colons would split the forward.
    const QString host = config.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + config.host + QLatin1Char(']')
                                                                 : config.host;
    arguments << QStringLiteral("-L") << QStringLiteral("127.0.0.1:%1:%2:%3").arg(localPort).arg(host).arg(config.port)
              << QStringLiteral("-N") << QStringLiteral("-p") << QString::number(config.sshPort);
    const QString identityFile = config.sshIdentityFile.trimmed();
    if (!identityFile.isEmpty()) {
        const QString path = expandedHome(identityFile);
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("SSH identity file not found at ") + path + QStringLiteral(".");
            // The caller tells failure by *error, not by the empty list.
            return {};
        }
        arguments << QStringLiteral("-i") << path;
    }
    // "--" ends ssh's options: the login can never be read as one.
    return arguments << QStringLiteral("--") << login(config);
}

bool SSHTunnel::reachesItsOwnHost(const QString &databaseHost)
{
    return databaseHost == QLatin1String("127.0.0.1") || databaseHost == QLatin1String("::1")
        || databaseHost.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// The matched word tells a key's passphrase prompt from the server's password prompt, so one login
// may meet both and each gets the same password once. failureDetail searches stderr for
// "permission denied" and "timed out", so the messages here must keep those words.
QString SSHTunnel::expectScript()
{
    // Each prompt is answered once: the same prompt again means the password
    // was refused. A host-key question is never answered (accept-new takes
    // new keys without one; anything else must not be confirmed by a script).
    // After the password only ssh's end ends the wait, so the tunnel stays up
    // until it is stopped.
    return QStringLiteral(R"(log_user 0
set timeout %1
set sshArguments [lassign $argv passwordPath ssh]
set passwordFile [open $passwordPath r]
set password [read $passwordFile]
close $passwordFile
spawn -noecho $ssh {*}$sshArguments
set answered {}
expect {
    -nocase -re {are you sure you want to continue connecting} {
        puts stderr "Host key verification failed: the SSH server's host key needs confirmation."
        exit 255
    }
    -nocase -re {(password|passphrase)[^\n]*:} {
        set prompt [string tolower $expect_out(1,string)]
        if {$prompt in $answered} {
            puts stderr "Permission denied: the SSH $prompt was not accepted."
            exit 255
        }
        lappend answered $prompt
        send -- "$password\r"
        set timeout -1
        exp_continue
    }
    timeout {
        puts stderr "SSH authentication timed out."
        exit 124
    }
    eof {
        puts stderr [string trim $expect_out(buffer)]
        exit [lindex [wait] 3]
    }
}
)")
        .arg(passwordPromptLimitSeconds);
}

// Binds to port 0, reads back the port the kernel chose and closes the socket so that ssh can bind
// it. The port is not reserved after that, so open() reports it only once ssh's own listener is
// found on it. Returns 0 with *error set on failure.
int SSHTunnel::allocateLocalPort(QString *error)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = QStringLiteral("Could not allocate a local port for the SSH tunnel.");
        return 0;
    }
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    const sockaddr_in address = loopbackAddress(0);
    int port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        *error = QStringLiteral("Could not bind a local port for the SSH tunnel.");
    } else {
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &length) != 0)
            *error = QStringLiteral("Could not inspect the local SSH tunnel port.");
        else
            port = ntohs(bound.sin_port);
    }
    ::close(fd);
    return port;
}

// With a password, processId is expect's and the listening socket belongs to the ssh below it, so
// the whole process tree is searched. A listener of some unrelated process on the same port does
// not count.
bool SSHTunnel::listenerBelongsTo(int port, qint64 processId)
{
    const quint64 inode = loopbackListenerInode(port);
    if (inode == 0)
        return false;
    for (const qint64 pid : processTree(processId)) {
        if (processHoldsSocket(pid, inode))
            return true;
    }
    return false;
}

// Looks for the listener about every 120 ms. False means either that stopWaiting said so or that
// the time ran out, so the caller has to find out which.
bool SSHTunnel::waitForOwnListener(int port, int timeLimitMs, const std::function<bool()> &stopWaiting) const
{
    const qint64 processId = ProcessThread::call([this] { return process_->processId(); });
    const QDeadlineTimer deadline(timeLimitMs, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        if (listenerBelongsTo(port, processId))
            return true;
        if (pauseUnless(120, stopWaiting))
            return false;
    }
    return false;
}

// Blocks until the tunnel listens or the attempt is over. A cancel during the wait sets canceled
// and no error; other failures set error. Must not run on the process thread, since its pauses
// would hold up the event loop through which process_ learns that ssh has ended.
SSHTunnel::OpenResult SSHTunnel::open(const SSHTunnelConfig &config, const std::function<bool()> &isCanceled,
                                      int localPort)
{
    // An earlier tunnel is ended first, or process_ would be overwritten and its process lost.
    stop();
    OpenResult result;
    const QString sshHost = config.sshHost.trimmed();
    const QString sshUser = config.sshUser.trimmed();
    if (sshHost.isEmpty()) {
        result.error = QStringLiteral("SSH tunnel host is required.");
        return result;
    }
    if (sshUser.isEmpty()) {
        result.error = QStringLiteral("SSH tunnel username is required.");
        return result;
    }
    // The two are checked separately because login() joins them as user@host, where a dash at the
    // start of the host is no longer at the front.
    if (startsWithDash(sshHost) || startsWithDash(sshUser)) {
        result.error = QStringLiteral("SSH tunnel host and username must not begin with \"-\".");
        return result;
    }
    const auto ssh = ExternalToolLocator::locate(ExternalToolLocator::ssh());
    if (!ssh) {
        result.error = ExternalToolLocator::ssh().notFoundMessage;
        return result;
    }
    // The caller may ask for a fixed port; 0 means any free one. If it is still 0 afterwards,
    // allocation failed and has already filled in the error.
    if (localPort == 0)
        localPort = allocateLocalPort(&result.error);
    if (localPort == 0)
        return result;

    // Whitespace around the password is dropped, so one of spaces alone counts as none and ssh is
    // started directly.
    const QString password = config.sshPassword.trimmed();
    // The terminal expect types into would act on them, not pass them on.
    if (std::any_of(password.cbegin(), password.cend(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
        result.error = QStringLiteral("The SSH password holds a control character, which cannot be typed at "
                                      "ssh's password prompt.");
        return result;
    }
    const QStringList arguments = sshArguments(config, localPort, &result.error);
    if (!result.error.isEmpty())
        return result;
    const bool usesPassword = !password.isEmpty();
    if (usesPassword && !QFileInfo(expectPath).isExecutable()) {
        result.error = QStringLiteral("Could not find `/usr/bin/expect` for SSH password authentication.");
        return result;
    }

    // A QProcess has to be created on the thread it lives on, so the whole start is one call
    // there. The returned text is the error, empty on success.
    result.error = ProcessThread::call([&] {
        // The script reads the password from this pipe and closes it before
        // ssh starts: it stays in no environment and no open descriptor for
        // the tunnel's life.
        const int passwordDescriptor = usesPassword ? passwordPipe(password) : -1;
        if (usesPassword && passwordDescriptor < 0)
            return QStringLiteral("Could not start SSH tunnel: the password could not be handed to expect.");
        // Closes this process's copy of the read end however the lambda is left. It has to stay
        // open until the child has started, or /dev/fd would have nothing to open.
        const auto closePassword = qScopeGuard([passwordDescriptor] {
            if (passwordDescriptor >= 0)
                ::close(passwordDescriptor);
        });
        auto *process = new QProcess(ProcessThread::context());
        if (usesPassword) {
            // expect's own options end at "--"; the script comes on its
            // standard input, so nothing secret is on any command line.
            process->setProgram(expectPath);
            // The script's $argv is then, for example, /dev/fd/7, the path of ssh and ssh's
            // arguments. Its lassign takes the first two by position, so this order and the script
            // must change together.
            process->setArguments(QStringList{QStringLiteral("-f"), QStringLiteral("-"), QStringLiteral("--"),
                                              QStringLiteral("/dev/fd/%1").arg(passwordDescriptor), *ssh}
                                  + arguments);
        } else {
            process->setProgram(*ssh);
            // BatchMode makes ssh fail instead of asking, as nobody could answer it. The option
            // goes in front because the arguments end with "--" and the login.
            process->setArguments(QStringList{QStringLiteral("-o"), QStringLiteral("BatchMode=yes")} + arguments);
            process->setStandardInputFile(QProcess::nullDevice());
        }
        process->setStandardOutputFile(QProcess::nullDevice());
        // A tunnel never outlives the program, even one that crashed: expect
        // ignores SIGTERM, not SIGKILL.
        ChildProcess::prepare(*process, usesPassword ? QList<int>{passwordDescriptor} : QList<int>{});
        process->start();
        if (!process->waitForStarted()) {
            const QString error = QStringLiteral("Could not start SSH tunnel: ") + process->errorString();
            // process_ is still null here, so isRunning() and stop() never see the deleted
            // process.
            delete process;
            return error;
        }
        if (usesPassword) {
            // expect takes its script from standard input up to end of file, which closing the
            // channel delivers once the text is written.
            process->write(expectScript().toUtf8());
            process->closeWriteChannel();
        }
        process_ = process;
        return QString();
    });
    if (!result.error.isEmpty())
        return result;

    const auto ended = [this] {
        return ProcessThread::call([this] { return process_->state() == QProcess::NotRunning; });
    };
    const auto canceledOrEnded = [&] { return (isCanceled && isCanceled()) || ended(); };
    // Only a cancel shortens this first pause; a process that ends during it is noticed
    // afterwards.
    const bool interrupted = pauseUnless(startPauseMs, isCanceled);
    if (!interrupted && !ended()
        && waitForOwnListener(localPort, loginLimitMs, canceledOrEnded)) {
        result.host = QStringLiteral("127.0.0.1");
        result.port = localPort;
        return result;
    }
    // The wait does not say why it failed, so the cause is asked for again, a cancel before an
    // ended process. isCanceled must therefore keep answering true once it has, or a cancel would
    // be reported as an error.
    if (isCanceled && isCanceled()) {
        result.canceled = true;
    } else if (ended()) {
        // The detail is read before stop(), which deletes the process together with its unread
        // output.
        result.error = QStringLiteral("SSH tunnel failed: ") + failureDetail(login(config));
    } else {
        result.error = QStringLiteral("SSH tunnel established, but MySQL at %1:%2 is not reachable through %3.")
                           .arg(config.host)
                           .arg(config.port)
                           .arg(login(config));
    }
    stop();
    return result;
}

QString SSHTunnel::failureDetail(const QString &login) const
{
    // Reading takes the text out of the process, so a second call would find nothing.
    const QString errorOutput = ProcessThread::call(
        [this] { return QString::fromUtf8(process_->readAllStandardError()).trimmed(); });
    if (errorOutput.contains(QLatin1String("permission denied"), Qt::CaseInsensitive))
        return QStringLiteral("SSH authentication failed for ") + login + QStringLiteral(".");
    if (errorOutput.contains(QLatin1String("timed out"), Qt::CaseInsensitive))
        return QStringLiteral("SSH authentication timed out for ") + login + QStringLiteral(".");
    // Other messages, such as the script's host-key one, are passed on in their own words.
    if (!errorOutput.isEmpty())
        return errorOutput;
    return QStringLiteral("SSH tunnel terminated before forwarding was established.");
}

void SSHTunnel::stop()
{
    // Makes stop() harmless before the first open() and when called twice.
    if (!process_)
        return;
    ProcessThread::call([this] {
        // Signals go only to a running process: processId() is 0 after its end, and kill with 0
        // would signal the program's own process group. SIGINT comes first because expect ignores
        // the SIGTERM that terminate() sends. After one second without an end the process is
        // killed.
        if (process_->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process_->processId()), SIGINT);
            process_->terminate();
            // Waited for, so that no ssh or expect outlives its disconnect.
            if (!process_->waitForFinished(1000))
                process_->kill();
        }
        // Deleted on the thread it lives on; the destructor waits for a process that was just
        // killed.
        delete process_;
    });
    process_ = nullptr;
}

bool SSHTunnel::isRunning() const
{
    // Tells only that the process is alive, not that the database can be reached through it. The
    // null check comes first, as the lambda uses process_ unchecked.
    return process_ && ProcessThread::call([this] { return process_->state() != QProcess::NotRunning; });
}
