#include "service/ChildProcess.h"

#include <QProcess>

#include <csignal>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace ChildProcess {

void prepare(QProcess &process, const QList<int> &inheritedDescriptors)
{
    const pid_t app = ::getpid();
    // Runs in the forked child just before exec: descriptors keep their
    // numbers there.
    process.setChildProcessModifier([app, inheritedDescriptors] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The app died between the fork and the line above.
        if (::getppid() != app)
            ::_exit(127);
        for (const int descriptor : inheritedDescriptors)
            ::fcntl(descriptor, F_SETFD, 0);
    });
}

}
