/*
 * Reads accounts out of server text and decides whether a list of grants lets an account name
 * another one as definer. The two sources need different parsers: writtenAccount undoes quoting
 * through readPart, while currentAccount splits unquoted text at its last at sign. Both give an
 * Account, which sameAccount compares and backticked prints.
 */
#include "service/DefinerRights.h"

#include "service/SQLQuoting.h"

namespace {

// One part of an account: a name in backticks, single or double quotes
// (an inner quote doubled), or bare up to the at sign. The position after
// it, or -1.
qsizetype readPart(QStringView text, qsizetype pos, QString &part)
{
    if (pos >= text.size())
        return -1;
    const QChar quote = text[pos];
    if (quote != u'`' && quote != u'\'' && quote != u'"') {
        // A bare part runs to the first at sign or to the end of the text. An empty one is
        // refused, so "@host" is no account.
        const qsizetype at = text.indexOf(u'@', pos);
        const qsizetype end = at < 0 ? text.size() : at;
        part = text.mid(pos, end - pos).toString();
        return part.isEmpty() ? -1 : end;
    }
    part.clear();
    // A doubled quote adds one quote and skips its twin, a single one closes the part: `a``b` is
    // read as a`b. Running out of text before the closing quote gives -1.
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        if (text[i] != quote) {
            part += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == quote) {
            part += quote;
            ++i;
        } else {
            return i + 1;
        }
    }
    return -1;
}

}

namespace DefinerRights {

std::optional<Account> writtenAccount(QStringView written)
{
    Account account;
    const qsizetype afterUser = readPart(written, 0, account.user);
    if (afterUser < 0)
        return std::nullopt;
    if (afterUser == written.size())
        return account;  // a role: no host
    // The host must end exactly where the text ends, so trailing characters are refused, and so is
    // the -1 of an unreadable host. For `adm`@`10.0.%` the user ends at 5 and the host at 14, the
    // full length.
    if (written[afterUser] != u'@' || readPart(written, afterUser + 1, account.host) != written.size())
        return std::nullopt;
    return account;
}

Account currentAccount(const QString &currentUser)
{
    // Splitting at the last at sign keeps earlier ones in the user name: a@b@% gives user a@b and
    // host %.
    const qsizetype at = currentUser.lastIndexOf(u'@');
    if (at < 0)
        return {currentUser, {}};
    return {currentUser.left(at), currentUser.mid(at + 1)};
}

QString backticked(const Account &account)
{
    const QString user = quoteIdentifier(account.user);
    return account.host.isEmpty() ? user : user + u'@' + quoteIdentifier(account.host);
}

bool sameAccount(const Account &a, const Account &b)
{
    return a.user == b.user && a.host.compare(b.host, Qt::CaseInsensitive) == 0;
}

bool grantsAnyDefiner(const QStringList &grantLines)
{
    static const QStringList enough{QStringLiteral("ALL PRIVILEGES"), QStringLiteral("ALL"), QStringLiteral("SUPER"),
                                    QStringLiteral("SET USER"), QStringLiteral("SET_USER_ID"),
                                    QStringLiteral("SET_ANY_DEFINER")};
    static const QString global = QStringLiteral(" ON *.* TO ");
    for (const QString &line : grantLines) {
        const qsizetype on = line.indexOf(global, 0, Qt::CaseInsensitive);
        if (!line.startsWith(QStringLiteral("GRANT "), Qt::CaseInsensitive) || on < 0)
            continue;
        // The 6 skips "GRANT ", and the list ends where the global scope begins. "GRANT SELECT,
        // SUPER ON *.* TO ..." is cut into SELECT and SUPER, and the second matches. Whole names
        // are compared, so a longer name that merely contains one of them does not count.
        for (const QString &privilege : line.mid(6, on - 6).split(u',')) {
            if (enough.contains(privilege.trimmed().toUpper()))
                return true;
        }
    }
    return false;
}

}
