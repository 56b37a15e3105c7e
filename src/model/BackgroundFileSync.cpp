#include "model/BackgroundFileSync.h"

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
    off_t synced = 0;
    std::unique_lock lock(m_mutex);
    while (!m_stopped.wait_for(lock, stop, m_interval, [&stop] { return stop.stop_requested(); })) {
        struct stat status {};
        if (::fstat(m_descriptor, &status) != 0 || status.st_size - synced < m_growth)
            continue;
        synced = status.st_size;
        lock.unlock();
        // A failure shows again at the final sync, which reports it.
        ::fdatasync(m_descriptor);
        lock.lock();
    }
}
