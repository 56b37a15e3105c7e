#include "service/ProcessThread.h"

namespace {

class ProcessThreadImpl : public QThread {
public:
    QObject *context = new QObject;

    ProcessThreadImpl()
    {
        setObjectName(QStringLiteral("com.tallowmere.sqlvexel.processes"));
        context->moveToThread(this);
        start();
    }

    ~ProcessThreadImpl() override
    {
        quit();
        wait();
    }

protected:
    void run() override
    {
        exec();
        // Processes still parented to the context are killed by their
        // destructors, which must run on the thread they live on.
        delete context;
    }
};

ProcessThreadImpl &instance()
{
    static ProcessThreadImpl thread;
    return thread;
}

}

QObject *ProcessThread::context()
{
    return instance().context;
}

bool ProcessThread::isCurrent()
{
    return QThread::currentThread() == &instance();
}
