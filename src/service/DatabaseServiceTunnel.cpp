/*
 * Decides where the database connection goes: straight to the configured host and port, or to the
 * near end of an SSH tunnel opened for it. A cancel or a tunnel error leaves openSSHTunnel as a
 * connection failure, so the caller has one kind of error to handle.
 */
#include "service/DBError.h"
#include "service/DatabaseServicePrivate.h"

DatabaseServicePrivate::Endpoint DatabaseServicePrivate::openSSHTunnel(const ConnectionConfig &config,
                                                                       const CancelCheck &isCanceled)
{
    if (!config.usesSSHTunnel)
        return Endpoint{config.host, config.port};
    // Checked before the value is cast to int below: 0 and 65536 are refused, 1 and 65535 pass.
    if (config.sshPort < 1 || config.sshPort > 65535)
        throw DBError::connectionFailed(
            QStringLiteral("The SSH port %1 is outside the range 1 to 65535.").arg(config.sshPort));
    const SSHTunnelConfig tunnelConfig{config.host,    int(config.port),    config.sshHost,
                                       int(config.sshPort), config.sshUser, config.sshPassword,
                                       config.sshIdentityFile};
    const SSHTunnel::OpenResult opened = sshTunnel.open(tunnelConfig, isCanceled);
    // Tested before the error text, so a canceled attempt is reported as canceled whatever error
    // came with it.
    if (opened.canceled)
        throw DBError::connectionFailed(QStringLiteral("The connection attempt was canceled."));
    if (!opened.error.isEmpty())
        throw DBError::connectionFailed(opened.error);
    return Endpoint{opened.host, opened.port};
}

void DatabaseServicePrivate::stopSSHTunnel()
{
    sshTunnel.stop();
}
