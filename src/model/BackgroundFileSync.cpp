#include "model/BackgroundFileSync.h"

#include <condition_variable>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

BackgroundFileSync::BackgroundFileSync(int descriptor, std::chrono::milliseconds interval, qint64 growth)
    : m_descriptor(descriptor),
      m_interval(interval),
      m_growth(growth),
      m_thread([this](std::stop_token stop) { run(stop); })
{
}

BackgroundFileSync::~BackgroundFileSync()
{
    m_thread.request_stop();
    m_thread.join();
}

void BackgroundFileSync::run(std::stop_token stop)
{
    // Only for waiting: a stop request wakes the wait at once.
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    off_t synced = 0;
    while (!stopped.wait_for(lock, stop, m_interval, [&stop] { return stop.stop_requested(); })) {
        struct stat status {};
        if (::fstat(m_descriptor, &status) != 0 || status.st_size - synced < m_growth)
            continue;
        synced = status.st_size;
        // A failure shows again at the final sync, which reports it.
        if (::fdatasync(m_descriptor) == 0)
            ++m_syncs;
    }
}
