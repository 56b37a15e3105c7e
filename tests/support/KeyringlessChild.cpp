/*
 * Starts the running test binary again with a gtest filter and a changed environment, and hands
 * back its exit code and merged output. A variable set only for the child lets the same test code
 * tell which of the two processes it is in.
 */
#include "KeyringlessChild.h"

#include <QCoreApplication>
#include <QProcess>
#include <QDir>

namespace {
const char childVariable[] = "SQLVEXEL_TEST_KEYRINGLESS_CHILD";
}

bool KeyringlessChild::isCurrentProcess()
{
    return qEnvironmentVariableIsSet(childVariable);
}

int KeyringlessChild::run(const QString &gtestFilter, const QString &homePath, QString &output)
{
    const QDir home(homePath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), homePath);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // An address is set instead of removed, since a D-Bus library without one may look for the bus
    // elsewhere.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
    const bool finished = child.waitForFinished(120000);
    output += QString::fromLocal8Bit(child.readAll());
    // -1 covers a child that crashed, never started or ran past two minutes.
    return finished && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}
