/*
 * Scans /proc for processes by a text in their command line, and repeats that scan to wait until
 * none is left.
 */
#include "support/ProcessList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

QList<ProcessInfo> processesMentioning(const QString &marker)
{
    QList<ProcessInfo> found;
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile commandLine("/proc/" + pid + "/cmdline");
        // Fails for entries that are not processes and for processes that ended since the listing;
        // both are skipped.
        if (!commandLine.open(QIODevice::ReadOnly))
            continue;
        ProcessInfo info{commandLine.readAll(), {}};
        if (!info.commandLine.contains(marker.toUtf8()) || pid.toLongLong() == QCoreApplication::applicationPid())
            continue;
        QFile environment("/proc/" + pid + "/environ");
        // Another user's environment cannot be read; the process is still reported, with its
        // environment empty.
        if (environment.open(QIODevice::ReadOnly))
            info.environment = environment.readAll();
        found << info;
    }
    return found;
}

bool noProcessLeft(const QString &marker)
{
    // The ssh under expect ends on the hang-up that follows expect's end.
    return QTest::qWaitFor([&] { return processesMentioning(marker).isEmpty(); }, 3000);
}
