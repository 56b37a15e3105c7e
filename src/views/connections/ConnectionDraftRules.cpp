/*
 * Holds the rules for connection drafts as functions without state: what blocks submitting or
 * saving, how names are made up, how port text is read, and which labels describe the TLS and SSH
 * settings. The blocker functions return the message to show, or nullopt when nothing is in the
 * way, and the canSubmitDraft and canSaveDraft checks are derived from them, so the two cannot
 * disagree.
 */
#include "views/connections/ConnectionDraftRules.h"

#include <QSet>

#include <tuple>

namespace {

constexpr qint64 highestPort = 65535;

QString userAtHost(const SavedConnection &connection)
{
    return connection.user + QLatin1Char('@') + connection.host;
}

}

SavedConnection ConnectionDraftRules::freshDraft()
{
    return SavedConnection{};
}

bool ConnectionDraftRules::canSubmitDraft(const SavedConnection &draft)
{
    return !submitBlocker(draft);
}

// Reports only the first problem, in the order of the checks. Fields holding only spaces count as
// empty. A port above 65535 passes here; portRangeProblem catches that.
std::optional<QString> ConnectionDraftRules::submitBlocker(const SavedConnection &draft)
{
    if (draft.host.trimmed().isEmpty())
        return QStringLiteral("Enter a host.");
    if (draft.user.trimmed().isEmpty())
        return QStringLiteral("Enter a username.");
    if (draft.port <= 0)
        return QStringLiteral("Enter a port.");
    // The SSH fields matter only with the tunnel on, so leftovers in them do not block a direct
    // connection.
    if (!draft.usesSSHTunnel)
        return std::nullopt;
    if (draft.sshHost.trimmed().isEmpty())
        return QStringLiteral("Enter an SSH host.");
    if (draft.sshUser.trimmed().isEmpty())
        return QStringLiteral("Enter an SSH username.");
    if (draft.sshPort <= 0)
        return QStringLiteral("Enter an SSH port.");
    return std::nullopt;
}

bool ConnectionDraftRules::canSaveDraft(const SavedConnection &draft)
{
    return !saveBlocker(draft);
}

// Looser than submitBlocker: a host is enough, so a draft without a user or port can still be
// saved.
std::optional<QString> ConnectionDraftRules::saveBlocker(const SavedConnection &draft)
{
    if (draft.host.trimmed().isEmpty())
        return QStringLiteral("Enter a host.");
    return std::nullopt;
}

std::optional<QString> ConnectionDraftRules::portRangeProblem(const SavedConnection &draft)
{
    const auto outside = [](qint64 port) { return port < 1 || port > highestPort; };
    if (outside(draft.port))
        return QStringLiteral("The port %1 is outside the range 1 to 65535.").arg(draft.port);
    // The SSH port is checked only when the tunnel is used, and only once the main port is in
    // range.
    if (draft.usesSSHTunnel && outside(draft.sshPort))
        return QStringLiteral("The SSH port %1 is outside the range 1 to 65535.").arg(draft.sshPort);
    return std::nullopt;
}

bool ConnectionDraftRules::needsPasswordPrompt(const SavedConnection &connection)
{
    // With keychain storage on, an empty password does not lead to a prompt.
    return !connection.storesPasswordInKeychain && connection.password.isEmpty();
}

bool ConnectionDraftRules::testedSettingsDiffer(const SavedConnection &a, const SavedConnection &b)
{
    const auto tested = [](const SavedConnection &c) {
        // std::tie compares the fields by reference, without copying them. Name, colour tag and
        // the keychain choice are left out, so changing them does not count as a difference. The
        // SSH fields count even with the tunnel off. A new setting that should count must be added
        // here.
        return std::tie(c.host, c.port, c.user, c.password, c.database, c.tlsMode, c.usesSSHTunnel, c.sshHost,
                        c.sshPort, c.sshUser, c.sshPassword, c.sshIdentityFile);
    };
    return tested(a) != tested(b);
}

QString ConnectionDraftRules::displayTitle(const SavedConnection &connection)
{
    return connection.name.isEmpty() ? userAtHost(connection) : connection.name;
}

SavedConnection ConnectionDraftRules::namedForSave(SavedConnection draft)
{
    // Uses the same fallback as displayTitle, so the saved name matches the title shown before.
    if (draft.name.isEmpty())
        draft.name = userAtHost(draft);
    return draft;
}

// Names are compared trimmed and case-sensitively. For "db" the result is "db Copy", then "db Copy
// 2", "db Copy 3" and so on. The search ends because the saved list is finite.
QString ConnectionDraftRules::uniqueDuplicateName(const SavedConnection &source, const QList<SavedConnection> &saved)
{
    const QString base = displayTitle(source).trimmed();
    QSet<QString> taken;
    for (const SavedConnection &connection : saved)
        taken.insert(connection.name.trimmed());

    const QString first = base + QStringLiteral(" Copy");
    if (!taken.contains(first))
        return first;
    for (qint64 n = 2;; ++n) {
        const QString candidate = first + QLatin1Char(' ') + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QString ConnectionDraftRules::portFieldText(qint64 port)
{
    // Zero stands for an empty field, matching portFromText, which returns 0 when the text holds
    // no digits.
    return port == 0 ? QString() : QString::number(port);
}

// Drops everything that is not a number character, then reads the rest as decimal: "5,432" gives
// 5432 and "abc" gives 0. Returns nullopt for a value above 65535 or for a number character other
// than 0 to 9.
std::optional<qint64> ConnectionDraftRules::portFromText(const QString &text)
{
    // Walks code points, not UTF-16 units, so that numeric characters outside
    // the basic plane are kept (and then refused) rather than dropped.
    QList<char32_t> kept;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isNumber(c))
            kept.append(c);
    }
    if (kept.isEmpty())
        return 0;

    qint64 value = 0;
    for (const char32_t c : std::as_const(kept)) {
        // isNumber also accepts digits of other scripts and characters such as fractions; these
        // refuse the whole text instead of being skipped.
        if (c < U'0' || c > U'9')
            return std::nullopt;
        value = value * 10 + int(c - U'0');
        // Checked after each digit, so value never exceeds 655359 and a long run of digits cannot
        // overflow.
        if (value > highestPort)
            return std::nullopt;
    }
    return value;
}

QString ConnectionDraftRules::tlsModeLabel(SavedConnection::TLSMode mode)
{
    switch (mode) {
    case SavedConnection::TLSMode::disabled:
        return QStringLiteral("Off");
    case SavedConnection::TLSMode::preferred:
        return QStringLiteral("Preferred");
    case SavedConnection::TLSMode::required:
        return QStringLiteral("Required");
    }
    // Reached only by a value outside the listed modes. Without a default label, a compiler can
    // warn when a new mode is not handled.
    return {};
}

QString ConnectionDraftRules::tlsModeDescription(SavedConnection::TLSMode mode)
{
    switch (mode) {
    case SavedConnection::TLSMode::disabled:
        return QStringLiteral("Connect without TLS.");
    case SavedConnection::TLSMode::preferred:
        return QStringLiteral("Use TLS if the server supports it.");
    case SavedConnection::TLSMode::required:
        return QStringLiteral("Fail if TLS is not negotiated.");
    }
    return {};
}

QString ConnectionDraftRules::sshAuthenticationLabel(const SavedConnection &draft)
{
    // The password outranks the identity file, the same order that sshTunnelHelpText describes;
    // keep the two in step.
    if (!draft.sshPassword.trimmed().isEmpty())
        return QStringLiteral("Password");
    if (!draft.sshIdentityFile.trimmed().isEmpty())
        return QStringLiteral("Identity File");
    return QStringLiteral("SSH Agent / Default Keys");
}

QString ConnectionDraftRules::sshTunnelHelpText(const SavedConnection &draft)
{
    const bool password = !draft.sshPassword.trimmed().isEmpty();
    const bool identityFile = !draft.sshIdentityFile.trimmed().isEmpty();
    // Must come before the single checks, or the password case would hide the hint about the
    // identity file.
    if (password && identityFile)
        return QStringLiteral("SSH password is used first. If you clear it, the selected identity file will be used instead.");
    if (password)
        return QStringLiteral("SSH password authentication is enabled for this tunnel.");
    if (identityFile)
        return QStringLiteral("Uses the selected SSH identity file. If that fails, your SSH agent is not prompted automatically.");
    return QStringLiteral("Uses your SSH agent or default local keys. If the server requires a password prompt, enter an SSH password above.");
}
