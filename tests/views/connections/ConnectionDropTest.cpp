/*
 * Checks how text dropped in the connection list is turned into an action, and that the payloads
 * made for a drag are read back as the matching move. plan() takes the payload and the target
 * group, where no target means the ungrouped section, and returns a MoveGroup, a MoveConnection
 * or, when nothing should happen, std::monostate. Text after "group:" is a group name; any other
 * payload has to be a connection's id.
 */
#include "views/connections/ConnectionDrop.h"

#include <gtest/gtest.h>

namespace {

const QString someId = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");

struct DropCase {
    const char *name;
    QString payload;
    std::optional<QString> target;
    ConnectionDrop::Action expected;
};

void PrintTo(const DropCase &c, std::ostream *out)
{
    *out << c.name;
}

class DropRules : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropRules, PayloadOnTarget)
{
    const DropCase &c = GetParam();
    EXPECT_EQ(ConnectionDrop::plan(c.payload, c.target), c.expected) << c.name;
}

using MoveGroup = ConnectionDrop::MoveGroup;
using MoveConnection = ConnectionDrop::MoveConnection;
const QUuid uuid = QUuid::fromString(someId);

// Group names are taken verbatim, blanks and emptiness included, and a group cannot be dropped on
// the ungrouped section, given either as nullopt or by its key. Ids may be in either case, but
// braces are refused although QUuid itself can read them, so plan() is stricter than the parser.
INSTANTIATE_TEST_SUITE_P(
    ConnectionDrop, DropRules,
    ::testing::Values(
        DropCase{"GroupOnGroup", "group:A", "C", MoveGroup{"A", "C"}},
        DropCase{"GroupNameVerbatim", "group: A ", "C", MoveGroup{" A ", "C"}},
        DropCase{"GroupPrefixAlone", "group:", "C", MoveGroup{"", "C"}},
        DropCase{"GroupOnUngroupedSection", "group:A", std::nullopt, std::monostate{}},
        DropCase{"GroupOnUngroupedKey", "group:A", "__ungrouped__", std::monostate{}},
        DropCase{"ConnectionOnGroup", someId, "A", MoveConnection{uuid, "A"}},
        DropCase{"ConnectionOnUngrouped", someId, std::nullopt, MoveConnection{uuid, std::nullopt}},
        DropCase{"LowerCaseId", someId.toLower(), "A", MoveConnection{uuid, "A"}},
        DropCase{"BracedIdRefused", "{" + someId + "}", "A", std::monostate{}},
        DropCase{"IdWithTrailingTextRefused", someId + " ", "A", std::monostate{}},
        DropCase{"IdWithoutDashesRefused", QString(someId).remove(u'-'), "A", std::monostate{}},
        DropCase{"NonHexRefused", QString(someId).replace(0, 1, u'G'), "A", std::monostate{}},
        DropCase{"ArbitraryText", "hello", "A", std::monostate{}},
        DropCase{"EmptyText", "", std::nullopt, std::monostate{}},
        DropCase{"UpperCasePrefixIsNotAGroup", "GROUP:A", "C", std::monostate{}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConnectionDrop, PayloadsRoundTrip)
{
    const QUuid id = QUuid::createUuid();
    const QString payload = ConnectionDrop::connectionPayload(id);
    // 32 hex digits and four dashes: the payload must come without the braces that
    // QUuid::toString() adds by default, since plan() refuses them.
    EXPECT_EQ(payload.size(), 36);
    EXPECT_EQ(payload, payload.toUpper());
    EXPECT_EQ(ConnectionDrop::plan(payload, std::nullopt), ConnectionDrop::Action(MoveConnection{id, std::nullopt}));
    EXPECT_EQ(ConnectionDrop::plan(ConnectionDrop::groupPayload("Ops"), "Dev"),
              ConnectionDrop::Action(MoveGroup{"Ops", "Dev"}));
}

}
