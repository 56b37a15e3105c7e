#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <type_traits>

// The one thread with an event loop on which every external process of the
// service (tunnel, dump, import) and its timers live. The service's worker
// thread blocks in Connector/C calls and has no event loop, so a QProcess
// there would never see its output or its end.
class ProcessThread {
public:
    // A QObject living on the process thread: parent for processes and the
    // context for queued calls. The thread starts on first use and stops when
    // the program exits.
    static QObject *context();

    static bool isCurrent();

    // Runs f on the process thread without waiting.
    template <typename F>
    static void post(F &&f)
    {
        QMetaObject::invokeMethod(context(), std::forward<F>(f), Qt::QueuedConnection);
    }

    // Runs f on the process thread and returns its result. Must not be called
    // while holding a lock that code on the process thread takes.
    template <typename F>
    static auto call(F &&f) -> std::invoke_result_t<F>
    {
        if (isCurrent())
            return f();
        if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
            QMetaObject::invokeMethod(context(), std::forward<F>(f), Qt::BlockingQueuedConnection);
        } else {
            std::invoke_result_t<F> result{};
            QMetaObject::invokeMethod(context(), [&] { result = f(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }
};
