/*
 * Checks that a host name resolves while letting the caller stop waiting. A detached thread runs
 * the blocking getaddrinfo and leaves its status in a shared Lookup, while the caller wakes at
 * least every 25 ms to ask isCanceled. The addresses found are freed unused; the answer is just
 * that the name resolves.
 */
#include "service/HostResolver.h"

#include "service/DBError.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <netdb.h>
#include <sys/socket.h>

namespace {

constexpr auto cancelPollInterval = std::chrono::milliseconds(25);

// Owned by both threads through a shared_ptr, since after a cancel the resolver thread outlives
// the call and still writes here. The mutex guards finished and status.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int status = 0;
};

}

bool resolveHost(const QString &host, qint64 port, const std::function<bool()> &isCanceled)
{
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, name = host.toUtf8(), service = QByteArray::number(port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *result = nullptr;
        const int status = getaddrinfo(name.constData(), service.constData(), &hints, &result);
        if (result)
            freeaddrinfo(result);
        const std::lock_guard lock(lookup->mutex);
        lookup->status = status;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();

    std::unique_lock lock(lookup->mutex);
    // The finished flag is tested before isCanceled, so a lookup that is already done wins over a
    // cancel arriving at the same moment.
    while (!lookup->done.wait_for(lock, cancelPollInterval, [&] { return lookup->finished; })) {
        if (isCanceled())
            return false;
    }
    if (lookup->status != 0)
        throw DBError::connectionFailed(QStringLiteral("Could not resolve host '") + host
                                        + QStringLiteral("': ")
                                        + QString::fromLocal8Bit(gai_strerror(lookup->status)));
    return true;
}
