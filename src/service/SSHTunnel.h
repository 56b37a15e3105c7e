#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// The settings of a tunnel: the database server as the SSH server sees it,
// and the SSH login.
struct SSHTunnelConfig {
    QString host;
    int port = 0;
    QString sshHost;
    int sshPort = 22;
    QString sshUser;
    QString sshPassword;
    QString sshIdentityFile;
};

// An ssh local port forward from a free port on 127.0.0.1 to the database
// server. With a password, ssh runs under /usr/bin/expect, which answers the
// password prompt; the password reaches expect through a pipe it reads once.
// Another local user can see the port in ssh's arguments and race for it, so
// the tunnel counts as open only once the listener on the port is proven to
// be a socket of its own ssh (or expect) process. The processes die with the
// program (SIGKILL on the parent's death, which expect cannot ignore; ssh
// under expect then loses its terminal).
// The process lives on the process thread; open() and stop() block their
// caller (the service's worker) and may be called from any other thread.
class SSHTunnel {
public:
    struct OpenResult {
        QString host;
        int port = 0;
        QString error;  // empty on success
        bool canceled = false;
    };

    SSHTunnel() = default;
    SSHTunnel(const SSHTunnel &) = delete;
    SSHTunnel &operator=(const SSHTunnel &) = delete;
    ~SSHTunnel();

    // Starts the forward and waits until its own listener holds the local
    // port. Any tunnel this object held before is stopped first. isCanceled
    // is polled while waiting; a cancelled start stops the process it
    // started. localPort 0 takes a free port.
    OpenResult open(const SSHTunnelConfig &config, const std::function<bool()> &isCanceled = {},
                    int localPort = 0);
    // Stops the process and waits briefly for it to end. Never fails.
    void stop();
    bool isRunning() const;

    // Where ssh records and checks host keys; empty: ssh's own default.
    static void setKnownHostsFile(const QString &path);

    // The ssh options and login of a tunnel from localPort, or an error text.
    static QStringList sshArguments(const SSHTunnelConfig &config, int localPort, QString *error);
    static QString login(const SSHTunnelConfig &config);
    static QString expectScript();
    // A free TCP port on 127.0.0.1, or 0 with error set.
    static int allocateLocalPort(QString *error);
    // Whether the socket listening on 127.0.0.1:port belongs to the process
    // or one of its descendants.
    static bool listenerBelongsTo(int port, qint64 processId);
    // Whether a tunnel to databaseHost ends on the SSH server itself (a
    // loopback name as that server reads it). ssh refuses a host key other
    // than the one it knows, so the whole path to such a database is then
    // authenticated; a host elsewhere behind the tunnel is reached in the
    // clear from the SSH server.
    static bool reachesItsOwnHost(const QString &databaseHost);

    static constexpr int startPauseMs = 400;
    // How long ssh may take to log in and listen before the server counts as
    // silent. A refused login or a failed forward ends ssh sooner, so only a
    // server that never answers runs the wait to its end. It must outlast a
    // slow link or a busy host (seconds for a key login) and sshd's failure
    // delay after a wrong password (2-4 s).
    static inline int loginLimitMs = 15000;
    // How long the password script waits for ssh's prompt.
    static inline int passwordPromptLimitSeconds = 20;
    // The two limits above are not constants only so that a test which waits
    // one out can shorten it; the app never changes them.

private:
    QString failureDetail(const QString &login) const;
    bool waitForOwnListener(int port, int timeLimitMs, const std::function<bool()> &stopWaiting) const;

    QProcess *process_ = nullptr;
};
