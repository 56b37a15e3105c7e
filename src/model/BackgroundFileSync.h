#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <thread>

// Syncs a file that is being written to disk on a thread of its own, looking
// each interval and syncing once it grew by at least a given size, so that
// the sync that makes it durable at the end finds little left to do. Writing
// it down is not what takes long: the disk's flush is, and it grows with all
// that was written since the last one (a virtual disk took 80 ms for 120 MB
// at once, under 10 ms when the file had been synced as it grew). A file
// that grows slowly is not flushed over and over for a few bytes. The writer
// never waits for these syncs. Stopping waits for a sync underway.
class BackgroundFileSync {
public:
    BackgroundFileSync(int descriptor, std::chrono::milliseconds interval, qint64 growth);
    // Stops; the descriptor must stay open until then.
    ~BackgroundFileSync();
    BackgroundFileSync(const BackgroundFileSync &) = delete;
    BackgroundFileSync &operator=(const BackgroundFileSync &) = delete;

    // The syncs done so far.
    qint64 syncs() const { return m_syncs; }

private:
    void run(std::stop_token stop);

    const int m_descriptor;
    const std::chrono::milliseconds m_interval;
    const qint64 m_growth;
    std::atomic<qint64> m_syncs = 0;
    std::jthread m_thread;  // last: starts once the rest is made
};
