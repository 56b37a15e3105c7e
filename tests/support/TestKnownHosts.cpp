/*
 * Gives SSHTunnel a known-hosts path in a folder that lives until the program exits.
 */
#include "TestKnownHosts.h"

#include "service/SSHTunnel.h"

#include <QTemporaryDir>

QString TestKnownHosts::programFile()
{
    static const QTemporaryDir folder;
    return folder.filePath(QStringLiteral("known_hosts"));
}

void TestKnownHosts::restore()
{
    SSHTunnel::setKnownHostsFile(programFile());
}
