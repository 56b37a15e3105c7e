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

QByteArray allowedMethods(bool verifiedPath)
{
    // The library matches the method a server names as a substring of this
    // list, so no name here may contain the old method's.
    QByteArray methods("mysql_native_password,client_ed25519");
    if (verifiedPath)
        methods += ",caching_sha2_password,sha256_password,mysql_clear_password,dialog,auth_gssapi_client";
    return methods;
}

QString folder()
{
    static const QString path = makeFolder();
    return path;
}

QString refusedMethod(const QString &libraryMessage)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:Plugin (\\S+) could not be loaded|Authentication plugin '([^']+)' couldn't be "
                       "found in restricted_auth plugin list)"));
    const QRegularExpressionMatch match = pattern.match(libraryMessage);
    if (!match.hasMatch())
        return QString();
    return match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
}

QString refusalText(const QString &method)
{
    if (method == QLatin1String(oldPasswordMethod))
        return QStringLiteral("The server asked for the authentication method %1, whose answer gives the "
                              "password away; it is never used.")
            .arg(method);
    // After an auth switch the library's message may name another method
    // than the one asked for; a name it would have allowed is not the one.
    if (method.isEmpty() || allowedMethods(false).split(',').contains(method.toLatin1()))
        return QStringLiteral("The server asked for an authentication method that is not used on this "
                              "connection: it would hand the server the password, or let a listener find it.");
    return QStringLiteral("The server asked for the authentication method %1, which hands it the "
                          "password; it is used only over TLS with a verified certificate.")
        .arg(method);
}

}
