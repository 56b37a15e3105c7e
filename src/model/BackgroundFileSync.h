#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Syncs a file that is being written to disk on a thread of its own, each
// interval in which it grew, so that the sync that makes it durable at the
// end finds little left to do. Writing it down is not what takes long: the
// disk's flush is, and it grows with all that was written since the last
// one (a virtual disk took 80 ms for 120 MB at once, under 10 ms when the
// file had been synced each 100 ms as it grew). The writer never waits for
// these syncs. Stopping waits for a sync underway.
class BackgroundFileSync {
public:
    BackgroundFileSync(int descriptor, std::chrono::milliseconds interval);
    // Stops; the descriptor must stay open until then.
    ~BackgroundFileSync();
    BackgroundFileSync(const BackgroundFileSync &) = delete;
    BackgroundFileSync &operator=(const BackgroundFileSync &) = delete;

private:
    void run(std::stop_token stop);

    const int m_descriptor;
    const std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable_any m_stopped;
    std::jthread m_thread;  // last: starts once the rest is made
};
