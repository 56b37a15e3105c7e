#include "service/ChallengeAuthPlugins.h"

#include "service/RuntimeFolder.h"

#include <QFile>
#include <QRegularExpression>

#include <mariadb_version.h>

namespace {

const char allowedPlugin[] = "client_ed25519.so";

QString makeFolder()
{
    // Lives as long as the process; removed at its end.
    static RuntimeFolder folder(QStringLiteral("auth"));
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

std::optional<QString> refusedMethod(const QString &libraryMessage)
{
    // The name between the fixed words is the server's: anything, even
    // empty or over several lines.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:Plugin (.*) could not be loaded|Authentication plugin '(.*)' couldn't be "
                       "found in restricted_auth plugin list)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(libraryMessage);
    if (!match.hasMatch())
        return std::nullopt;
    return match.capturedLength(1) > 0 ? match.captured(1) : match.captured(2);
}

QString refusalText(const QString &method)
{
    if (method == QLatin1String(oldPasswordMethod))
        return QStringLiteral("The server asked for the authentication method %1, whose answer gives the "
                              "password away; it is never used.")
            .arg(method);
    // Only a name this list holds is shown: any other came from the server
    // (or from a library message that garbled it) and may say anything.
    const QList<QByteArray> allowed = allowedMethods(false).split(',');
    const QList<QByteArray> known = allowedMethods(true).split(',');
    const QByteArray name = method.toLatin1();
    if (known.contains(name) && !allowed.contains(name))
        return QStringLiteral("The server asked for the authentication method %1, which hands it the "
                              "password; it is used only over TLS with a verified certificate.")
            .arg(method);
    return QStringLiteral("The server asked for an authentication method that hands it the password; it is "
                          "used only over TLS with a verified certificate.");
}

}
