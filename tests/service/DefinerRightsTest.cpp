/*
 * Checks the helpers that read, show and compare database accounts and decide from GRANT lines
 * whether a user may name any definer. Accounts come in two forms, as written in SQL with optional
 * quotes and as the bare user@host of the current user, and each has its own parser. The functions
 * are tested on plain strings, without a server.
 */
#include "service/DefinerRights.h"

#include <gtest/gtest.h>

namespace {

using DefinerRights::Account;

// Keeps an account with an empty host ("role_only | ") apart from text that is no account at all
// ("(none)").
std::string text(const std::optional<Account> &account)
{
    return account ? (account->user + QStringLiteral(" | ") + account->host).toStdString() : std::string("(none)");
}

TEST(DefinerRights, WrittenAccountsReadAsTheServerWritesThem)
{
    // A quote doubled inside its own kind stands for one, so `we``ird@x` is the user we`ird@x, and
    // an at sign within quotes does not split. An unclosed quote or a missing host after the at
    // sign yields no account.
    const struct {
        const char *written;
        const char *account;
    } cases[] = {
        {"`root`@`localhost`", "root | localhost"},
        {"`adm`@`10.0.%`", "adm | 10.0.%"},
        {"`we``ird@x`@`h\xc3\xb6st`", "we`ird@x | h\xc3\xb6st"},
        {"'my user'@'%'", "my user | %"},
        {"\"q\"\"x\"@\"%\"", "q\"x | %"},
        {"root@localhost", "root | localhost"},
        {"`role_only`", "role_only | "},
        {"`open@`x", "(none)"},
        {"`a`@", "(none)"},
        {"", "(none)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(DefinerRights::writtenAccount(QString::fromUtf8(c.written))), c.account) << c.written;
}

TEST(DefinerRights, TheCurrentUserSplitsAtItsLastAtSign)
{
    EXPECT_EQ(text(DefinerRights::currentAccount(QStringLiteral("vx@%"))), "vx | %");
    EXPECT_EQ(text(DefinerRights::currentAccount(QStringLiteral("a@b@10.0.%"))), "a@b | 10.0.%");
}

TEST(DefinerRights, AccountsShowInBackticks)
{
    EXPECT_EQ(DefinerRights::backticked({"q\"x", "10.0.%"}), QStringLiteral("`q\"x`@`10.0.%`"));
    // With an empty host the at sign is left out too, as for a role.
    EXPECT_EQ(DefinerRights::backticked({"we`ird", ""}), QStringLiteral("`we``ird`"));
}

TEST(DefinerRights, HostsCompareInAnyLetterCaseUsersExactly)
{
    EXPECT_TRUE(DefinerRights::sameAccount({"adm", "LocalHost"}, {"adm", "localhost"}));
    EXPECT_FALSE(DefinerRights::sameAccount({"Adm", "localhost"}, {"adm", "localhost"}));
    // Hosts are compared as text: % would match 10.0.% as a pattern, yet the two are different
    // accounts.
    EXPECT_FALSE(DefinerRights::sameAccount({"adm", "10.0.%"}, {"adm", "%"}));
}

TEST(DefinerRights, OnlyAGlobalRightToNameAnyDefinerCounts)
{
    const struct {
        const char *line;
        bool grants;
    } cases[] = {
        {"GRANT ALL PRIVILEGES ON *.* TO `vx`@`%` WITH GRANT OPTION", true},
        {"GRANT SUPER ON *.* TO `c`@`%` IDENTIFIED BY PASSWORD '*7B'", true},
        {"GRANT SELECT, SET USER ON *.* TO `b`@`%`", true},
        {"GRANT SET_USER_ID,SYSTEM_USER ON *.* TO `m`@`%`", true},
        {"GRANT SET_ANY_DEFINER ON *.* TO `m`@`%`", true},
        {"GRANT USAGE ON *.* TO `a`@`%`", false},
        {"GRANT ALL PRIVILEGES ON `db`.* TO `a`@`%`", false},
        {"GRANT SELECT ON `mysql`.`proc` TO `a`@`%`", false},
        {"GRANT `superrole` TO `a`@`%`", false},
        {"GRANT SUPERVISE ON *.* TO `a`@`%`", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DefinerRights::grantsAnyDefiner({QString::fromUtf8(c.line)}), c.grants) << c.line;
}

}
