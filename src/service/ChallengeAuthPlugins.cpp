#include "service/ChallengeAuthPlugins.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <mariadb_version.h>

namespace {

const char allowedPlugin[] = "client_ed25519.so";

QString makeFolder()
{
    // Lives as long as the process; removed at its end.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/sqlvexel-auth-XXXXXX"));
    if (!folder.isValid())
        return QString();
    const QString target = QStringLiteral(MARIADB_PLUGINDIR "/") + QLatin1String(allowedPlugin);
    const QString link = folder.filePath(QLatin1String(allowedPlugin));
    if (!QFile::exists(link) && QFile::exists(target) && !QFile::link(target, link))
        return QString();
    return folder.path();
}

}

namespace ChallengeAuthPlugins {

QString folder()
{
    static const QString path = makeFolder();
    return path;
}

QString refusedMethod(const QString &libraryMessage)
{
    static const QRegularExpression pattern(QStringLiteral("^Plugin (\\S+) could not be loaded"));
    const QRegularExpressionMatch match = pattern.match(libraryMessage);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString refusalText(const QString &method)
{
    return QStringLiteral("The server asked for the authentication method %1, which hands it the "
                          "password; it is used only over TLS with a verified certificate.")
        .arg(method);
}

}
