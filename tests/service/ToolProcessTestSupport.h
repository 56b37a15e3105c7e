/*
 * Lets a test follow a tool run that reports from another thread: the handlers store progress
 * under a lock and pass the outcome through a promise, while the test blocks in wait(). The
 * handlers point back to the recorder, so it must outlive the run.
 */
#pragma once

#include "support/TestServers.h"
#include "service/MySQLToolConnection.h"

#include <QMutex>

#include <gtest/gtest.h>
#include <QString>

#include <chrono>
#include <atomic>
#include <future>
#include <optional>
#include <vector>

// Collects what a tool process reports from the process thread and waits for
// its one completion.
template <typename Progress>
class ToolRunRecorder {
public:
    auto progressHandler()
    {
        return [this](const Progress &progress) {
            const QMutexLocker locker(&lock_);
            progress_.push_back(progress);
        };
    }

    auto completion()
    {
        return [this](const std::optional<QString> &failure) {
            // Counted before the promise is set, so a test woken from wait() sees at least 1. A
            // second completion would make set_value throw.
            ++completions_;
            promise_.set_value(failure);
        };
    }

    // The failure text, or none on success; fails the test after a minute.
    std::optional<QString> wait()
    {
        if (future_.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            ADD_FAILURE() << "the tool process did not end";
            return QStringLiteral("(timed out)");
        }
        // get() uses up the future, so wait() can return an outcome only once.
        return future_.get();
    }

    std::vector<Progress> progress() const
    {
        const QMutexLocker locker(&lock_);
        return progress_;
    }

    int completions() const { return completions_; }

private:
    mutable QMutex lock_;
    std::vector<Progress> progress_;
    std::promise<std::optional<QString>> promise_;
    // Must stay below promise_, as members are initialized in the order they are declared.
    std::future<std::optional<QString>> future_ = promise_.get_future();
    std::atomic<int> completions_ = 0;
};

inline MySQLToolConnection toolConnection(const TestServer &server)
{
    return MySQLToolConnection{server.host, server.port, server.user, server.password, MySQLToolConnection::Tls::off,
                               {}};
}
