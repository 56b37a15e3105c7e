#pragma once

#include "support/ClientOptionFile.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

#include <stdexcept>

// Seconds the command-line client takes for statements by the server's
// clock: from a SET sent just before the first statement to a final SELECT
// sent once it has read and written out the last result (one extra round
// trip on its side), with no process start and no connect counted. The
// client's output goes to a file in memory, since its last line is that
// reading.
inline double clientSecondsByServerClock(const ClientOptionFile &options, const QStringList &statements)
{
    static const QString clockStart = QStringLiteral("SET @vx_started = SYSDATE(6)");
    static const QString clockReading = QStringLiteral("SELECT TIMESTAMPDIFF(MICROSECOND, @vx_started, SYSDATE(6))");
    QTemporaryFile output(QStringLiteral("/dev/shm/vx_client_clock_XXXXXX"));
    if (!output.open())
        throw std::runtime_error("cannot make the client's output file");
    QProcess client;
    client.setStandardOutputFile(output.fileName());
    client.start(QStringLiteral("mariadb"),
                 {options.argument(), QStringLiteral("--batch"), QStringLiteral("--skip-column-names"),
                  QStringLiteral("-e"), (QStringList{clockStart} + statements + QStringList{clockReading}).join(u';')});
    if (!client.waitForFinished(-1) || client.exitCode() != 0)
        throw std::runtime_error("mariadb failed: " + client.readAllStandardError().toStdString());
    const QList<QByteArray> lines = output.readAll().trimmed().split('\n');
    bool isNumber = false;
    const qint64 micros = lines.last().trimmed().toLongLong(&isNumber);
    if (!isNumber)
        throw std::runtime_error("the client's clock reading is missing");
    return micros / 1e6;
}
