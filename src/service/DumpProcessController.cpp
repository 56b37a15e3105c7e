/*
 * Keeps the latest dump process together with its cancel mark, both guarded by one mutex, so that
 * threads starting, ending and canceling a dump see a matching pair.
 */
#include "service/DumpProcessController.h"

#include "service/DatabaseDumpProcess.h"

void DumpProcessController::beginDump()
{
    const QMutexLocker locker(&lock_);
    process_.reset();
    canceled_ = false;
}

void DumpProcessController::record(const std::shared_ptr<DatabaseDumpProcess> &process)
{
    const QMutexLocker locker(&lock_);
    process_ = process;
}

void DumpProcessController::clearProcess(const DatabaseDumpProcess *process)
{
    const QMutexLocker locker(&lock_);
    if (process_.get() == process)
        process_.reset();
}

bool DumpProcessController::isCanceled() const
{
    const QMutexLocker locker(&lock_);
    return canceled_;
}

bool DumpProcessController::cancel()
{
    // The process is copied under the lock and terminated after its release: the copy keeps it
    // alive, and clearProcess can take the lock meanwhile.
    std::shared_ptr<DatabaseDumpProcess> process;
    {
        const QMutexLocker locker(&lock_);
        canceled_ = true;
        process = process_;
    }
    return process && process->terminate();
}
