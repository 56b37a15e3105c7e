#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Command lines (and environments) of the processes whose command line holds
// marker, this test program left out.
struct ProcessInfo {
    QByteArray commandLine;
    QByteArray environment;
};

QList<ProcessInfo> processesMentioning(const QString &marker);

// Whether every such process has ended within a few seconds.
bool noProcessLeft(const QString &marker);
