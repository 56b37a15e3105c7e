#pragma once

#include <QMutex>

#include <memory>

class DatabaseDumpProcess;

// The service's handle on its latest dump, reached from the dump itself, the
// user's cancel and the service's destruction on different threads.
class DumpProcessController {
public:
    // A dump was asked for: an earlier cancel no longer counts, and a cancel
    // from now on ends this dump, also before its tool has started.
    void beginDump();
    // The process of the dump begun last, now reachable by a cancel.
    void record(const std::shared_ptr<DatabaseDumpProcess> &process);
    // Forgets the process only when it is the recorded one, so that the end
    // of an older dump never clears a newer one.
    void clearProcess(const DatabaseDumpProcess *process);
    bool isCanceled() const;
    // Marks the dump cancelled (also when none runs; the next dump begun
    // clears the mark) and terminates the running process. True when a process was
    // running and has been terminated.
    bool cancel();

private:
    mutable QMutex lock_;
    std::shared_ptr<DatabaseDumpProcess> process_;
    bool canceled_ = false;
};
