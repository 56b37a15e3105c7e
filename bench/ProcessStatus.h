/*
 * Looks up one numeric field of the calling process's kernel status afresh on each call, throwing
 * if it is absent.
 */
#pragma once

#include <QByteArray>
#include <QFile>

#include <stdexcept>

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
inline qint64 statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon stops a match on a longer name; "VmRSS:   1234 kB" becomes "1234 kB" once
        // trimmed, then 1234.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    throw std::runtime_error("no " + field.toStdString() + " in /proc/self/status");
}
