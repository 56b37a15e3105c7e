/*
 * Checks the rules behind the connection form without showing any widget: reading and showing
 * ports, deciding whether a draft can be submitted or saved, naming copies and unnamed drafts, and
 * choosing the SSH and TLS texts. The larger rules run as tables, where a case struct holds input
 * and expected results, a TEST_P body applies the rule, and the case's name becomes the end of the
 * test's name. Drafts start from freshDraft(), and completeDraft() adds a host and a user, so that
 * a case changes only what it is about.
 */
#include "views/connections/ConnectionDraftRules.h"

#include <gtest/gtest.h>

namespace {

using Rules = ConnectionDraftRules;

struct PortCase {
    // GoogleTest builds the test name from this, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char *name;
    QString typed;
    // nullopt means that the text is refused. That differs from 0, which is what a text without
    // any numeric character gives.
    std::optional<qint64> port;
};

// GoogleTest finds this through the namespace of its argument and prints the case's name in
// failures; without it the struct would show up as raw bytes.
void PrintTo(const PortCase &c, std::ostream *out)
{
    *out << c.name;
}

class PortFieldFilter : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortFieldFilter, KeepsNumericCharactersAndReadsAsciiDigits)
{
    const PortCase &c = GetParam();
    // Reading goes in two steps: characters that are not numeric are dropped, then the rest must
    // be ASCII digits with a value up to 65535. "33a06" becomes "3306" and reads 3306, while "33½"
    // keeps the fraction, which is numeric but no ASCII digit, and gives nullopt.
    EXPECT_EQ(Rules::portFromText(c.typed), c.port) << c.name;
}

// The rows from ArabicIndicDigits to MathematicalDigitOutsideBasicPlane hold characters that
// Unicode counts as numeric, so they are not dropped like letters and make the whole text
// unreadable instead of leaving 0 or a shorter number. The last of them needs two UTF-16 units, so
// looking at single QChars would miss it. The final two rows lie above the qint64 maximum of
// 9223372036854775807, where a parser that wrapped around could return a wrong port.
INSTANTIATE_TEST_SUITE_P(
    ConnectionDraftRules, PortFieldFilter,
    ::testing::Values(
        PortCase{"LettersDropped", QStringLiteral("33a06"), 3306},
        PortCase{"SignDropped", QStringLiteral("+22"), 22},
        PortCase{"MinusDropped", QStringLiteral("-5"), 5},
        PortCase{"LeadingZeros", QStringLiteral("0080"), 80},
        PortCase{"SingleZero", QStringLiteral("0"), 0},
        PortCase{"Cleared", QString(), 0},
        PortCase{"OnlyLetters", QStringLiteral("abc"), 0},
        PortCase{"HighestPort", QStringLiteral("65535"), 65535},
        PortCase{"AboveHighestPort", QStringLiteral("65536"), std::nullopt},
        PortCase{"FarAboveHighestPort", QStringLiteral("70000"), std::nullopt},
        PortCase{"SpacesDropped", QStringLiteral(" 3 3 0 6 "), 3306},
        PortCase{"ArabicIndicDigits", QStringLiteral("\u0663\u0663\u0660\u0666"), std::nullopt},
        PortCase{"FullWidthDigits", QStringLiteral("\uFF13\uFF13\uFF10\uFF16"), std::nullopt},
        PortCase{"VulgarFractionHalf", QStringLiteral("33\u00BD"), std::nullopt},
        PortCase{"SuperscriptTwo", QStringLiteral("\u00B2"), std::nullopt},
        PortCase{"RomanNumeral", QStringLiteral("\u2163"), std::nullopt},
        PortCase{"MathematicalDigitOutsideBasicPlane", QString::fromUtf8("3\xF0\x9D\x9F\x99"), std::nullopt},
        PortCase{"OneMoreThanInt64", QStringLiteral("9223372036854775808"), std::nullopt},
        PortCase{"TwentyNines", QString(20, u'9'), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConnectionDraftRules, PortFieldTextLeavesZeroEmpty)
{
    // Zero means no port and shows as an empty field, which portFromText() reads back as 0. A
    // negative value is shown as it is, so a bad stored port stays visible.
    EXPECT_EQ(Rules::portFieldText(0), QString());
    EXPECT_EQ(Rules::portFieldText(3306), QStringLiteral("3306"));
    EXPECT_EQ(Rules::portFieldText(-1), QStringLiteral("-1"));
}

struct SubmitCase {
    const char *name;
    // A plain function pointer is enough because the lambdas in the table capture nothing;
    // withTunnel goes into the same slot by its name.
    void (*edit)(SavedConnection &);
    // Stands for both Test and Connect. They need more than Save does, so a case can be false here
    // and true for canSave.
    bool canSubmit;
    bool canSave;
};

void PrintTo(const SubmitCase &c, std::ostream *out)
{
    *out << c.name;
}

// Host and user are all that a fresh draft lacks to be submitted; the port comes from freshDraft()
// as 3306.
SavedConnection completeDraft()
{
    SavedConnection draft = Rules::freshDraft();
    draft.host = QStringLiteral("db1");
    draft.user = QStringLiteral("root");
    return draft;
}

// Leaves sshPort at the 22 of a fresh draft, so these three fields make the tunnel complete.
void withTunnel(SavedConnection &d)
{
    d.usesSSHTunnel = true;
    d.sshHost = QStringLiteral("bastion.example.org");
    d.sshUser = QStringLiteral("ubuntu");
}

class SubmitRule : public ::testing::TestWithParam<SubmitCase> {};

TEST_P(SubmitRule, DecidesTestConnectAndSave)
{
    const SubmitCase &c = GetParam();
    SavedConnection draft = completeDraft();
    // The edit runs on a complete draft, so a refusal can only come from what the edit took away
    // or switched on.
    c.edit(draft);
    EXPECT_EQ(Rules::canSubmitDraft(draft), c.canSubmit) << c.name;
    EXPECT_EQ(Rules::canSaveDraft(draft), c.canSave) << c.name;
}

// A missing user, port or tunnel field blocks submitting but not saving; the rows that cannot be
// saved are those without a host. HugePort passes both rules because they ask only for a port
// above zero: 0 and -3 fail, 70000 does not.
INSTANTIATE_TEST_SUITE_P(
    ConnectionDraftRules, SubmitRule,
    ::testing::Values(
        SubmitCase{"Complete", [](SavedConnection &) {}, true, true},
        SubmitCase{"FreshDraft", [](SavedConnection &d) { d = Rules::freshDraft(); }, false, false},
        SubmitCase{"NoUser", [](SavedConnection &d) { d.user.clear(); }, false, true},
        SubmitCase{"PortZero", [](SavedConnection &d) { d.port = 0; }, false, true},
        SubmitCase{"NegativePort", [](SavedConnection &d) { d.port = -3; }, false, true},
        SubmitCase{"HugePort", [](SavedConnection &d) { d.port = 70000; }, true, true},
        SubmitCase{"BlankHostAndUser",
                   [](SavedConnection &d) {
                       // Line breaks and tabs count as blanks too, so both fields are treated as
                       // missing.
                       d.host = QStringLiteral("  \n");
                       d.user = QStringLiteral("\t");
                   },
                   false, false},
        SubmitCase{"NameAndPasswordsPlayNoPart",
                   [](SavedConnection &d) {
                       d.name.clear();
                       d.password.clear();
                       d.database = QStringLiteral("  ");
                   },
                   true, true},
        SubmitCase{"TunnelComplete", withTunnel, true, true},
        SubmitCase{"TunnelWithoutUser",
                   [](SavedConnection &d) {
                       withTunnel(d);
                       d.sshUser = QStringLiteral(" ");
                   },
                   false, true},
        SubmitCase{"TunnelWithoutHost",
                   [](SavedConnection &d) {
                       withTunnel(d);
                       d.sshHost.clear();
                   },
                   false, true},
        SubmitCase{"TunnelPortZero",
                   [](SavedConnection &d) {
                       withTunnel(d);
                       d.sshPort = 0;
                   },
                   false, true},
        SubmitCase{"IncompleteTunnelSwitchedOff",
                   [](SavedConnection &d) {
                       withTunnel(d);
                       d.sshUser.clear();
                       // The tunnel's fields count only while the tunnel is on, so the cleared SSH
                       // user no longer matters.
                       d.usesSSHTunnel = false;
                   },
                   true, true}),
    [](const auto &info) { return std::string(info.param.name); });

SavedConnection named(const QString &name)
{
    SavedConnection connection = Rules::freshDraft();
    connection.name = name;
    return connection;
}

struct DuplicateCase {
    const char *name;
    QString sourceName;
    QStringList savedNames;
    QString expected;
};

void PrintTo(const DuplicateCase &c, std::ostream *out)
{
    *out << c.name;
}

class DuplicateName : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateName, TakesFirstFreeCopyName)
{
    const DuplicateCase &c = GetParam();
    QList<SavedConnection> saved;
    for (const QString &name : c.savedNames)
        saved.append(named(name));
    // Supplies root and db1, from which the case with an empty name gets its base "root@db1".
    SavedConnection source = completeDraft();
    source.name = c.sourceName;
    // The rule tries the base with " Copy", then " Copy 2", " Copy 3" and so on, and takes the
    // first that no saved name equals. With "Prod", "Prod Copy" and "Prod Copy 2" saved, the
    // answer is "Prod Copy 3"; with only "Prod Copy 2" saved, it is "Prod Copy".
    EXPECT_EQ(Rules::uniqueDuplicateName(source, saved), c.expected) << c.name;
}

// The source name and the saved names are trimmed before use, the candidate is not, and case
// matters. The last row shows the effect: three blanks are not an empty name, so user@host is not
// used; trimmed, they leave an empty base and the candidate " Copy". The saved " Copy" is compared
// as "Copy", so it does not block the candidate.
INSTANTIATE_TEST_SUITE_P(
    ConnectionDraftRules, DuplicateName,
    ::testing::Values(
        DuplicateCase{"Plain", "Prod", {"Prod"}, "Prod Copy"},
        DuplicateCase{"CopyTaken", "Prod", {"Prod", "Prod Copy"}, "Prod Copy 2"},
        DuplicateCase{"TwoTaken", "Prod", {"Prod", "Prod Copy", "Prod Copy 2"}, "Prod Copy 3"},
        DuplicateCase{"OnlySecondTaken", "Prod", {"Prod", "Prod Copy 2"}, "Prod Copy"},
        DuplicateCase{"SourceTrailingBlank", "Prod ", {"Prod "}, "Prod Copy"},
        DuplicateCase{"SavedNameTrimmed", "Prod", {"  Prod Copy"}, "Prod Copy 2"},
        DuplicateCase{"CaseSensitive", "Prod", {"prod copy"}, "Prod Copy"},
        DuplicateCase{"UnnamedUsesUserAtHost", "", {""}, "root@db1 Copy"},
        DuplicateCase{"BlankNameGivesEmptyBase", "   ", {"   ", " Copy"}, " Copy"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConnectionDraftRules, FreshDraftsHaveNewIdsAndDefaults)
{
    const SavedConnection a = Rules::freshDraft();
    const SavedConnection b = Rules::freshDraft();
    EXPECT_NE(a.id, b.id);
    // completeDraft() and withTunnel() rely on these two ports: with either at 0, their drafts
    // would not count as complete.
    EXPECT_EQ(a.port, 3306);
    EXPECT_EQ(a.sshPort, 22);
    EXPECT_EQ(a.colorTag, SavedConnection::ConnectionColor::blue);
    EXPECT_EQ(a.tlsMode, SavedConnection::TLSMode::disabled);
    EXPECT_EQ(a.productionSafetyRowLimit, 100);
    EXPECT_FALSE(a.storesPasswordInKeychain || a.usesSSHTunnel || a.productionSafeguardsEnabled);
}

// Only a truly empty name is replaced by user@host, and both parts go in untrimmed, so " db1"
// gives "root@ db1" and a missing user gives "@db1". A name of three blanks counts as a name and
// is kept.
TEST(ConnectionDraftRules, SaveNamesAnUnnamedDraftAsTyped)
{
    SavedConnection draft = completeDraft();
    EXPECT_EQ(Rules::namedForSave(draft).name, QStringLiteral("root@db1"));
    draft.host = QStringLiteral(" db1");
    EXPECT_EQ(Rules::namedForSave(draft).name, QStringLiteral("root@ db1"));
    draft.user.clear();
    draft.host = QStringLiteral("db1");
    EXPECT_EQ(Rules::namedForSave(draft).name, QStringLiteral("@db1"));
    draft.name = QStringLiteral("   ");
    EXPECT_EQ(Rules::namedForSave(draft).name, QStringLiteral("   "));
}

// The title uses the same fallback as saving. A fresh draft has neither user nor host, so only the
// "@" between them remains.
TEST(ConnectionDraftRules, DisplayTitleFallsBackToUserAtHost)
{
    SavedConnection connection = Rules::freshDraft();
    EXPECT_EQ(Rules::displayTitle(connection), QStringLiteral("@"));
    connection.name = QStringLiteral("  ");
    EXPECT_EQ(Rules::displayTitle(connection), QStringLiteral("  "));
}

struct SshCase {
    const char *name;
    QString password;
    QString identityFile;
    QString label;
    QString help;
};

void PrintTo(const SshCase &c, std::ostream *out)
{
    *out << c.name;
}

class SshAuthentication : public ::testing::TestWithParam<SshCase> {};

// Label and help text are chosen from the same two fields but not in the same way: with both set,
// the label names only the password, which is used first, while the help also mentions the
// identity file as the next choice.
TEST_P(SshAuthentication, FollowsPasswordAndIdentityFile)
{
    const SshCase &c = GetParam();
    SavedConnection draft = Rules::freshDraft();
    draft.sshPassword = c.password;
    draft.sshIdentityFile = c.identityFile;
    EXPECT_EQ(Rules::sshAuthenticationLabel(draft), c.label) << c.name;
    EXPECT_EQ(Rules::sshTunnelHelpText(draft), c.help) << c.name;
}

// Two rows expect this text, because fields that hold only blanks must read exactly like empty
// ones.
const QString agentHelp = QStringLiteral(
    "Uses your SSH agent or default local keys. If the server requires a password prompt, enter an SSH password above.");
const QString passwordHelp = QStringLiteral("SSH password authentication is enabled for this tunnel.");
const QString keyHelp =
    QStringLiteral("Uses the selected SSH identity file. If that fails, your SSH agent is not prompted automatically.");
const QString bothHelp = QStringLiteral(
    "SSH password is used first. If you clear it, the selected identity file will be used instead.");

INSTANTIATE_TEST_SUITE_P(
    ConnectionDraftRules, SshAuthentication,
    ::testing::Values(SshCase{"Neither", "", "", "SSH Agent / Default Keys", agentHelp},
                      SshCase{"BlanksCountAsUnset", "  ", " \n", "SSH Agent / Default Keys", agentHelp},
                      SshCase{"Password", "secret", "", "Password", passwordHelp},
                      SshCase{"IdentityFile", " ", "~/.ssh/id_ed25519", "Identity File", keyHelp},
                      SshCase{"Both", "secret", "/root/.ssh/id_ed25519", "Password", bothHelp}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConnectionDraftRules, TlsModeTexts)
{
    using M = SavedConnection::TLSMode;
    EXPECT_EQ(Rules::tlsModeLabel(M::disabled), QStringLiteral("Off"));
    EXPECT_EQ(Rules::tlsModeLabel(M::preferred), QStringLiteral("Preferred"));
    EXPECT_EQ(Rules::tlsModeLabel(M::required), QStringLiteral("Required"));
    EXPECT_EQ(Rules::tlsModeDescription(M::disabled), QStringLiteral("Connect without TLS."));
    EXPECT_EQ(Rules::tlsModeDescription(M::preferred), QStringLiteral("Use TLS if the server supports it."));
    EXPECT_EQ(Rules::tlsModeDescription(M::required), QStringLiteral("Fail if TLS is not negotiated."));
}

}
