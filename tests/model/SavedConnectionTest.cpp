/*
 * Covers the saved connections and their groups, from the JSON of one record to the rules of the
 * store that holds them. Raw JSON is placed in the preferences and loaded to test reading; to test
 * writing, the store is called and the stored value inspected. Connections and group names live
 * under two separate keys, but the store ties them together: saving a connection can add a group,
 * and deleting a group clears it from its connections. Passwords stay in the memory of the running
 * program and are blanked in the stored form.
 */
#include "model/SavedConnection.h"
#include "model/SavedConnectionStore.h"
#include "support/TempPreferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString connectionsKey = QStringLiteral("savedConnections");
const QString groupsKey = QStringLiteral("savedConnectionGroups");

// Stores the text as bytes, without going through the store, so that forms the store would not
// write itself can be tested.
void storeJson(Preferences &preferences, const char *json)
{
    preferences.setValue(connectionsKey, QByteArray(json));
}

// Each call has its own preferences, so one case cannot affect the next. The returned list
// outlives them.
QList<SavedConnection> loadJson(const char *json)
{
    TempPreferences temp;
    storeJson(temp.preferences(), json);
    return SavedConnectionStore(temp.preferences()).loadSavedConnections();
}

// Gives what is really stored, past any defaults or remembered passwords that a load would fill
// in. Content that is not a JSON array comes out as an empty array.
QJsonArray storedArray(const Preferences &preferences)
{
    return QJsonDocument::fromJson(preferences.value(connectionsKey).toByteArray()).array();
}

// Leaves every other field at its default; the group text is taken as given, without trimming.
SavedConnection connectionInGroup(const QString &name, const QString &group)
{
    SavedConnection connection;
    connection.name = name;
    connection.group = group;
    return connection;
}

}

TEST(SavedConnectionJson, EmptyObjectReadsAsDefaults)
{
    const QList<SavedConnection> read = loadJson("[{}]");
    ASSERT_EQ(read.size(), 1);
    SavedConnection expected;
    // The JSON has no id, so the one made on loading is taken over; everything else is compared
    // with a default record.
    expected.id = read[0].id;
    EXPECT_EQ(read[0], expected);
    EXPECT_FALSE(read[0].id.isNull());
    EXPECT_EQ(read[0].port, 3306);
    EXPECT_EQ(read[0].sshPort, 22);
    EXPECT_EQ(read[0].colorTag, SavedConnection::ConnectionColor::blue);
    EXPECT_EQ(read[0].tlsMode, SavedConnection::TLSMode::disabled);
    EXPECT_EQ(read[0].productionSafetyRowLimit, 100);
}

TEST(SavedConnectionJson, PresentValuesAreTakenAsStored)
{
    struct Case {
        const char *json;
        std::function<bool(const SavedConnection &)> holds;
    };
    // The row limit is the one number here that is corrected: 0 and -5 become 1, and 2 stays 2.
    // Ports are kept even when they make no sense, such as 0 or -1. Null counts as absent and
    // gives the default, and 3307.0 is accepted because it is a whole number. Unknown keys are
    // ignored.
    const QList<Case> cases = {
        {R"([{"productionSafetyRowLimit":0}])", [](auto &c) { return c.productionSafetyRowLimit == 1; }},
        {R"([{"productionSafetyRowLimit":-5}])", [](auto &c) { return c.productionSafetyRowLimit == 1; }},
        {R"([{"productionSafetyRowLimit":1}])", [](auto &c) { return c.productionSafetyRowLimit == 1; }},
        {R"([{"productionSafetyRowLimit":2}])", [](auto &c) { return c.productionSafetyRowLimit == 2; }},
        {R"([{"productionSafetyRowLimit":250000}])", [](auto &c) { return c.productionSafetyRowLimit == 250000; }},
        {R"([{"productionSafetyRowLimit":null}])", [](auto &c) { return c.productionSafetyRowLimit == 100; }},
        {R"([{"port":0}])", [](auto &c) { return c.port == 0; }},
        {R"([{"port":-1}])", [](auto &c) { return c.port == -1; }},
        {R"([{"port":3307.0}])", [](auto &c) { return c.port == 3307; }},
        {R"([{"port":null}])", [](auto &c) { return c.port == 3306; }},
        {R"([{"sshPort":2222}])", [](auto &c) { return c.sshPort == 2222; }},
        {R"([{"colorTag":"purple","tlsMode":"required"}])",
         [](auto &c) {
             return c.colorTag == SavedConnection::ConnectionColor::purple
                    && c.tlsMode == SavedConnection::TLSMode::required;
         }},
        {R"([{"password":"old","sshPassword":"older"}])",
         [](auto &c) { return c.password == "old" && c.sshPassword == "older"; }},
        {R"([{"id":"4b1e6c1a-0c5e-4c1d-9a0b-2f1e3d4c5b6a"}])",
         [](auto &c) { return c.id == QUuid::fromString(QStringLiteral("4B1E6C1A-0C5E-4C1D-9A0B-2F1E3D4C5B6A")); }},
        {R"([{"usesSSHTunnel":true,"sshHost":"bastion","unknownKey":[1,2]}])",
         [](auto &c) { return c.usesSSHTunnel && c.sshHost == "bastion"; }},
    };
    for (const Case &testCase : cases) {
        const QList<SavedConnection> read = loadJson(testCase.json);
        ASSERT_EQ(read.size(), 1) << testCase.json;
        EXPECT_TRUE(testCase.holds(read[0])) << testCase.json;
    }
}

TEST(SavedConnectionJson, OneBadElementEmptiesTheWholeList)
{
    // One bad element costs the good ones beside it as well, since the list is read as a whole or
    // not at all. Names of colours are matched with their case, an id in braces is refused, and
    // values of the wrong type are not converted: neither "3306" nor 3306.5 is a port, and 1 is
    // not a boolean.
    const char *cases[] = {
        R"([{"name":"good"},{"colorTag":"pink"}])",
        R"([{"name":"good"},{"colorTag":"Blue"}])",
        R"([{"tlsMode":"verify"}])",
        R"([{"id":"not-a-uuid"}])",
        R"([{"id":"{4b1e6c1a-0c5e-4c1d-9a0b-2f1e3d4c5b6a}"}])",
        R"([{"port":"3306"}])",
        R"([{"port":3306.5}])",
        R"([{"usesSSHTunnel":1}])",
        R"([{"name":5}])",
        R"([{"name":"good"}, 7])",
        R"({"name":"not in an array"})",
        R"([{"name":"truncated")",
        "",
    };
    for (const char *json : cases)
        EXPECT_TRUE(loadJson(json).isEmpty()) << json;
}

TEST(SavedConnectionJson, ElementWithoutIdGetsAFreshOneAtEachLoad)
{
    TempPreferences temp;
    storeJson(temp.preferences(), R"([{"name":"no id"}])");
    // The made-up id is not written back by a load, so each load makes another one. An id from an
    // earlier load therefore does not find such a record again.
    const QUuid first = SavedConnectionStore(temp.preferences()).loadSavedConnections().value(0).id;
    const QUuid second = SavedConnectionStore(temp.preferences()).loadSavedConnections().value(0).id;
    EXPECT_FALSE(first.isNull());
    EXPECT_NE(first, second);
}

TEST(SavedConnectionJson, WritesAllKeysWithoutPasswordsAndAnUpperCaseId)
{
    TempPreferences temp;
    SavedConnectionStore store(temp.preferences());
    SavedConnection connection;
    connection.id = QUuid::fromString(QStringLiteral("4b1e6c1a-0c5e-4c1d-9a0b-2f1e3d4c5b6a"));
    connection.password = QStringLiteral("secret");
    connection.sshPassword = QStringLiteral("ssh-secret");
    connection.colorTag = SavedConnection::ConnectionColor::gray;
    store.saveConnection(connection);

    const QJsonObject stored = storedArray(temp.preferences()).at(0).toObject();
    // Fields left at their defaults are written too, so a key added to the stored record changes
    // this count.
    EXPECT_EQ(stored.size(), 19);
    EXPECT_EQ(stored.value("id").toString(), QStringLiteral("4B1E6C1A-0C5E-4C1D-9A0B-2F1E3D4C5B6A"));
    EXPECT_EQ(stored.value("password").toString(), QString());
    EXPECT_EQ(stored.value("sshPassword").toString(), QString());
    EXPECT_EQ(stored.value("colorTag").toString(), QStringLiteral("gray"));
    // Numbers and booleans must be written with their own JSON types, because reading refuses a
    // port given as text and a flag given as a number.
    EXPECT_TRUE(stored.value("port").isDouble());
    EXPECT_TRUE(stored.value("storesPasswordInKeychain").isBool());
    EXPECT_FALSE(temp.preferences().value(connectionsKey).toByteArray().contains('\n'));

    // This run keeps the passwords in memory; a restart has none.
    EXPECT_EQ(store.loadSavedConnections().value(0).password, QStringLiteral("secret"));
    // Reopening stands for a restart: what was kept in memory is gone, and only the blank from the
    // stored form is left.
    EXPECT_EQ(SavedConnectionStore(temp.reopen()).loadSavedConnections().value(0).password, QString());
}

TEST(SavedConnectionJson, EqualRecordsHashAlike)
{
    SavedConnection a;
    a.name = QStringLiteral("prod");
    // The copy takes the id along; two records made separately would differ by it.
    SavedConnection b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Passwords take part in equality even though they are not stored.
    b.sshPassword = QStringLiteral("x");
    EXPECT_NE(a, b);
}

TEST(SavedConnectionStore, EmptyListIsStoredAsAnEmptyArray)
{
    TempPreferences temp;
    SavedConnectionStore store(temp.preferences());
    const SavedConnection connection;
    // Saving first makes sure that the empty array comes from removing the last record and not
    // from a store that was never written to.
    store.saveConnection(connection);
    store.deleteConnection(connection.id);
    EXPECT_EQ(temp.preferences().value(connectionsKey).toByteArray(), QByteArray("[]"));
}

TEST(SavedConnectionStore, SaveReplacesInPlaceOrAppends)
{
    TempPreferences temp;
    SavedConnectionStore store(temp.preferences());
    SavedConnection first = connectionInGroup(QStringLiteral("first"), {});
    const SavedConnection second = connectionInGroup(QStringLiteral("second"), {});
    store.saveConnection(first);
    store.saveConnection(second);
    first.name = QStringLiteral("renamed");
    // The record is found by its id, so the changed name does not matter. It keeps its place
    // before the second one instead of moving to the end.
    store.saveConnection(first);

    const QList<SavedConnection> expected = {first, second};
    EXPECT_EQ(store.loadSavedConnections(), expected);
    // Comparing whole records after a reopen works because no password was set; one would be
    // missing here.
    EXPECT_EQ(SavedConnectionStore(temp.reopen()).loadSavedConnections(), expected);
}

TEST(SavedConnectionGroups, LoadCompletesStoredGroupsWithTheConnectionsGroups)
{
    struct Case {
        const char *title;
        // A QVariant, so that values of the wrong type and no value at all can be put in place of
        // the list.
        QVariant storedGroups;
        QStringList connectionGroups;
        QStringList expected;
    };
    // The stored names come first in their own order, then the groups of the connections by first
    // appearance. From Prod, Dev and the connection groups Dev, "", QA, Prod, QA the result is
    // Prod, Dev, QA. Names are compared exactly, without trimming or folding case. One element
    // that is not a string discards the whole stored list, leaving only the groups of the
    // connections.
    const QList<Case> cases = {
        {"merged in order, each once", QStringList{"Prod", "Dev"}, {"Dev", "", "QA", "Prod", "QA"},
         {"Prod", "Dev", "QA"}},
        {"spaces are a name here", QVariant(), {"  "}, {"  "}},
        {"case matters", QStringList{"prod"}, {"Prod"}, {"prod", "Prod"}},
        {"not a list of strings", QVariantList{"Prod", 5}, {"QA"}, {"QA"}},
        {"a plain string", QStringLiteral("Prod"), {"QA"}, {"QA"}},
        {"a list of string values", QVariantList{"Prod", "Dev"}, {}, {"Prod", "Dev"}},
    };
    for (const Case &testCase : cases) {
        TempPreferences temp;
        QJsonArray connections;
        for (const QString &group : testCase.connectionGroups)
            connections.append(connectionInGroup(QStringLiteral("c"), group).toJson());
        // Written directly, because saving through the store would add the groups to the stored
        // list and spoil the starting point.
        temp.preferences().setValue(connectionsKey, QJsonDocument(connections).toJson(QJsonDocument::Compact));
        temp.preferences().setValue(groupsKey, testCase.storedGroups);
        const SavedConnectionStore store(temp.preferences());
        EXPECT_EQ(store.loadConnectionGroups(), testCase.expected) << testCase.title;
        // Loading never rewrites the stored value.
        EXPECT_EQ(temp.preferences().value(groupsKey), testCase.storedGroups) << testCase.title;
    }
}

TEST(SavedConnectionGroups, StoredFormIsTrimmedWithoutEmptiesOrRepeats)
{
    // Names are trimmed before repeats are dropped, so " Prod " and "Prod" become one entry and
    // the first keeps its position. Case is kept, so "prod" is a name of its own.
    EXPECT_EQ(SavedConnectionStore::cleanedGroupNames({" Prod ", "", "Prod", "Dev\n", "prod"}),
              (QStringList{"Prod", "Dev", "prod"}));
    EXPECT_EQ(SavedConnectionStore::cleanedGroupNames({"  "}), QStringList());
}

TEST(SavedConnectionGroups, OperationsFollowTheGroupRules)
{
    struct Case {
        const char *title;
        QStringList groups;
        // Receives the connections as loaded, so that a case can address the ids of "a" as c[0]
        // and "x" as c[1].
        std::function<void(SavedConnectionStore &, const QList<SavedConnection> &)> operation;
        QStringList expectedGroups;
        QStringList expectedConnectionGroups;  // of the two connections "a" (group A) and "x" (none)
    };
    // A dragged group is taken out and put in front of its target: A onto C turns A, B, C, D into
    // B, A, C, D. Unknown groups, unknown ids and blank names change nothing, and names are
    // trimmed first. Moving a connection into a group that does not exist creates it, whereas
    // deleting the last connection of a group leaves the group in the list.
    const QList<Case> cases = {
        {"drag A onto C", {"A", "B", "C", "D"},
         [](auto &store, auto &) { store.moveConnectionGroup("A", "C"); }, {"B", "A", "C", "D"}, {"A", ""}},
        {"drag D onto B", {"A", "B", "C", "D"},
         [](auto &store, auto &) { store.moveConnectionGroup("D", " B "); }, {"A", "D", "B", "C"}, {"A", ""}},
        {"drag onto itself", {"A", "B"}, [](auto &store, auto &) { store.moveConnectionGroup("A", " A"); },
         {"A", "B"}, {"A", ""}},
        {"drag an unknown group", {"A", "B"}, [](auto &store, auto &) { store.moveConnectionGroup("Z", "A"); },
         {"A", "B"}, {"A", ""}},
        {"add a trimmed name", {"A"}, [](auto &store, auto &) { store.addConnectionGroup("  New "); },
         {"A", "New"}, {"A", ""}},
        {"add blanks", {"A"}, [](auto &store, auto &) { store.addConnectionGroup("   "); }, {"A"}, {"A", ""}},
        {"add again", {"A", "B"}, [](auto &store, auto &) { store.addConnectionGroup("A"); }, {"A", "B"},
         {"A", ""}},
        {"delete a used group", {"A", "B"}, [](auto &store, auto &) { store.deleteConnectionGroup(" A "); },
         {"B"}, {"", ""}},
        {"move into a new group", {"A"},
         [](auto &store, auto &c) { store.moveConnectionToGroup(c[1].id, QStringLiteral(" Q ")); }, {"A", "Q"},
         {"A", "Q"}},
        {"move out of every group", {"A"},
         [](auto &store, auto &c) { store.moveConnectionToGroup(c[0].id, std::nullopt); }, {"A"}, {"", ""}},
        {"move an unknown id", {"A"},
         [](auto &store, auto &) { store.moveConnectionToGroup(QUuid::createUuid(), QStringLiteral("Q")); },
         {"A"}, {"A", ""}},
        {"delete a connection", {},
         [](auto &store, auto &c) { store.deleteConnection(c[0].id); }, {"A"}, {""}},
    };
    for (const Case &testCase : cases) {
        TempPreferences temp;
        // Set before the connections are saved, so that the group A keeps its place in the given
        // list. In the case with an empty list, saving "a" is what adds it.
        temp.preferences().setValue(groupsKey, testCase.groups);
        SavedConnectionStore store(temp.preferences());
        store.saveConnection(connectionInGroup(QStringLiteral("a"), QStringLiteral("A")));
        // The order of the two saves fixes the positions that the cases rely on.
        store.saveConnection(connectionInGroup(QStringLiteral("x"), QString()));

        testCase.operation(store, store.loadSavedConnections());

        EXPECT_EQ(store.loadConnectionGroups(), testCase.expectedGroups) << testCase.title;
        // Loading also adds the groups used by connections, so a name missing from the stored list
        // could go unnoticed above; this looks at the stored list itself.
        EXPECT_EQ(temp.preferences().value(groupsKey).toStringList(), testCase.expectedGroups) << testCase.title;
        QStringList connectionGroups;
        for (const SavedConnection &connection : store.loadSavedConnections())
            connectionGroups.append(connection.group);
        EXPECT_EQ(connectionGroups, testCase.expectedConnectionGroups) << testCase.title;
    }
}

TEST(SavedConnectionGroups, SavingAConnectionAddsItsGroupOnce)
{
    TempPreferences temp;
    temp.preferences().setValue(groupsKey, QStringList{"A"});
    SavedConnectionStore store(temp.preferences());
    const SavedConnection connection = connectionInGroup(QStringLiteral("c"), QStringLiteral(" B "));
    store.saveConnection(connection);
    // Saving the same record again finds the trimmed name already in the list and must not add a
    // second "B".
    store.saveConnection(connection);
    EXPECT_EQ(temp.preferences().value(groupsKey).toStringList(), (QStringList{"A", "B"}));
    // The record keeps its group text as given.
    EXPECT_EQ(store.loadSavedConnections().value(0).group, QStringLiteral(" B "));
}

TEST(SavedConnectionStore, TwoHoldersNeverLoseEachOthersChanges)
{
    TempPreferences temp;
    SavedConnectionStore first(temp.preferences());
    SavedConnectionStore second(temp.preferences());
    // The spies listen on the holder that does not make the change, so they show that news travels
    // between stores on the same preferences.
    QSignalSpy secondHeard(&second, &SavedConnectionStore::savedConnectionsChanged);
    QSignalSpy secondGroupsHeard(&second, &SavedConnectionStore::connectionGroupsChanged);

    SavedConnection fromFirst = connectionInGroup(QStringLiteral("one"), QStringLiteral("G1"));
    fromFirst.password = QStringLiteral("typed in the first tab");
    first.saveConnection(fromFirst);
    // At least one signal is required, not an exact number, so a change announced in several steps
    // is accepted too.
    EXPECT_GE(secondHeard.size(), 1);
    EXPECT_GE(secondGroupsHeard.size(), 1);

    const SavedConnection fromSecond = connectionInGroup(QStringLiteral("two"), QStringLiteral("G2"));
    // The second store must build on what the first has just written; saving from a list read
    // earlier would drop the first connection.
    second.saveConnection(fromSecond);
    first.addConnectionGroup(QStringLiteral("G3"));
    // The groups grow from G1 to G1, G2, G3 through both holders, and this removes G2 again. The
    // connection "two" stays but loses its group.
    second.deleteConnectionGroup(QStringLiteral("G2"));

    for (const SavedConnectionStore *store : {&first, &second}) {
        const QList<SavedConnection> connections = store->loadSavedConnections();
        ASSERT_EQ(connections.size(), 2);
        EXPECT_EQ(connections[0].name, QStringLiteral("one"));
        EXPECT_EQ(connections[1].name, QStringLiteral("two"));
        EXPECT_EQ(connections[1].group, QString());
        EXPECT_EQ(store->loadConnectionGroups(), (QStringList{"G1", "G3"}));
    }
    // The password typed in the first holder survives the second one's writes.
    EXPECT_EQ(first.loadSavedConnections().value(0).password, QStringLiteral("typed in the first tab"));
}

TEST(SavedConnectionStore, UnreadableListIsKeptUntouchedThenBackedUpBeforeTheNextSave)
{
    TempPreferences temp;
    // The colour is unknown, so the value is well-formed JSON that still cannot be read as a list
    // of connections.
    const QByteArray unreadable(R"([{"colorTag":"pink"}])");
    temp.preferences().setValue(connectionsKey, unreadable);
    SavedConnectionStore store(temp.preferences());
    EXPECT_TRUE(store.loadSavedConnections().isEmpty());
    // Loading alone must not write, or the unreadable data would be lost before anything had been
    // saved.
    EXPECT_EQ(temp.preferences().value(connectionsKey).toByteArray(), unreadable);

    store.saveConnection(SavedConnection());
    EXPECT_EQ(temp.preferences().value(QStringLiteral("savedConnections.unreadable")).toByteArray(), unreadable);
    // The new list holds just the connection saved now, since the unreadable one counted as empty;
    // its old content lives on only under the backup key.
    EXPECT_EQ(SavedConnectionStore(temp.reopen()).loadSavedConnections().size(), 1);
}
