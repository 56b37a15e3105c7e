#pragma once

#include <QMutex>

#include <memory>

class DatabaseDumpProcess;

// The service's handle on its latest dump, reached from the dump itself, the
// user's cancel and the service's destruction on different threads.
class DumpProcessController {
public:
    // A new dump: recorded as the running one, not cancelled.
    void record(const std::shared_ptr<DatabaseDumpProcess> &process);
    // Forgets the process only when it is the recorded one, so that the end
    // of an older dump never clears a newer one.
    void clearProcess(const DatabaseDumpProcess *process);
    bool isCanceled() const;
    // Marks the dump cancelled (also when none runs; the next dump clears the
    // mark) and terminates the running process. True when a process was
    // running and has been terminated.
    bool cancel();

private:
    mutable QMutex lock_;
    std::shared_ptr<DatabaseDumpProcess> process_;
    bool canceled_ = false;
};
