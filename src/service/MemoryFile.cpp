#include "service/MemoryFile.h"

#include <cerrno>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MemoryFile {

int create(const char *name)
{
    // Close-on-exec: a child gets it only when handed it (ChildProcess::prepare).
    const int descriptor = ::memfd_create(name, MFD_CLOEXEC);
    // A memfd starts 0777.
    if (descriptor < 0 || ::fchmod(descriptor, S_IRUSR | S_IWUSR) == 0)
        return descriptor;
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return -1;
}

}
