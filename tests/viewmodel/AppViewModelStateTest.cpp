/*
 * These tests hold AppViewModel's properties to their rules on a model that has no connection.
 * They check the values a new instance starts with, which writes raise a change signal, and how
 * values are compared to decide that. ChangeSpies listens to the model's own properties through
 * the meta-object, and writeCases() supplies values to write, so one loop covers the properties
 * listed there by name. Single tests then pin the comparisons that a plain equality check would
 * get wrong. A test builds its own model, so no state passes between tests.
 */
#include "viewmodel/AppViewModel.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// One spy on every change signal of a view model, to see which ones fired.
class ChangeSpies {
public:
    // Attach the spies after reading initial values and before the first write to be judged,
    // because a spy counts just the signals raised after its construction. The model has to
    // outlive this object's use.
    explicit ChangeSpies(AppViewModel &model)
    {
        const QMetaObject *meta = model.metaObject();
        // Starting at propertyOffset() leaves out properties inherited from base classes, such as
        // QObject's objectName, so fired() speaks of AppViewModel's own properties alone.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // The spy is tied to the notify signal, not to the property. Two properties sharing
            // one signal would therefore both appear in fired() after a single write, and the
            // comparison with one expected name would fail.
            m_spies.emplace(property.name(), std::make_unique<QSignalSpy>(&model, property.notifySignal()));
        }
    }

    // Names of the properties that announced a change, with their counts.
    std::map<QByteArray, qsizetype> fired() const
    {
        // Silent properties are left out, so an empty map means that nothing was announced, and a
        // whole map can be compared with the expected one in a single check.
        std::map<QByteArray, qsizetype> counts;
        for (const auto &[name, spy] : m_spies) {
            if (spy->count() > 0)
                counts[name] = spy->count();
        }
        return counts;
    }

private:
    // Spies are held by pointer because a QSignalSpy is a QObject and can be neither copied nor
    // moved.
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> m_spies;
};

// The property is named as the meta-object knows it, since the test looks it up by this string.
// The variant has to hold the property's own type or one that converts to it, otherwise the write
// is refused.
struct WriteCase {
    const char *property;
    QVariant differentValue;
};

// A value that differs from the initial one, per writable property.
std::vector<WriteCase> writeCases()
{
    using Map = QHash<QString, QStringList>;
    // For the maps, a key with an empty list or a default handle is enough: the extra key alone
    // makes the map differ from an empty one. Optionals are wrapped as std::optional so that the
    // variant carries the property's exact type.
    return {
        {"isConnected", true},
        {"selectedItem", QVariant::fromValue(std::optional<SidebarItem>(
                             SidebarItem{QStringLiteral("shop"), QStringLiteral("orders"), SidebarItem::Kind::table}))},
        {"activeTab", QVariant::fromValue(ContentTab::query)},
        {"tableIndexes", QVariant::fromValue(QList<IndexInfo>{IndexInfo{}})},
        {"tableForeignKeys", QVariant::fromValue(QList<ForeignKeyInfo>{ForeignKeyInfo{}})},
        {"queryEditableIndexesByItemID",
         QVariant::fromValue(QHash<SidebarItemKey, QList<IndexInfo>>{{SidebarItemKey{QStringLiteral("shop"), QStringLiteral("orders")}, {}}})},
        {"tableExportProgress", QVariant::fromValue(std::optional<TableExportProgress>(TableExportProgress{}))},
        {"connectedHost", QStringLiteral("root@db")},
        {"databases", QStringList{QStringLiteral("shop")}},
        {"selectedDatabase", QVariant::fromValue(std::optional<QString>(QStringLiteral("shop")))},
        {"tablesForDatabase", QVariant::fromValue(Map{{QStringLiteral("shop"), {QStringLiteral("orders")}}})},
        {"viewsForDatabase", QVariant::fromValue(Map{{QStringLiteral("shop"), {}}})},
        {"queryAutocompleteColumnsByItemID",
         QVariant::fromValue(QHash<SidebarItemKey, QStringList>{{SidebarItemKey{QStringLiteral("shop"), QStringLiteral("orders")}, {}}})},
        {"tableFilterText", QStringLiteral("x")},
        {"tableSortColumn", QVariant::fromValue(std::optional<QString>(QStringLiteral("id")))},
        {"tableSortAscending", false},
        {"tableContentScrollPosition", QPointF(0, 12.5)},
        {"contentNeedsRefresh", true},
        {"selectedQueryTabID", QVariant::fromValue(std::optional<QUuid>(QUuid::createUuid()))},
        {"isImportingDatabase", true},
        {"isImportingCSV", true},
        {"isLoading", true},
        {"isRunningQuery", true},
        {"errorMessage", QVariant::fromValue(std::optional<QString>(QStringLiteral("boom")))},
        {"statusMessage", QStringLiteral("Connecting to db…")},
        {"selectedRowIndex", QVariant::fromValue(std::optional<int>(3))},
        {"latestTableContentRequestID", QUuid::createUuid()},
        {"contentStructurePreloadTasks", QVariant::fromValue(QHash<SidebarItemKey, TaskHandle>{{SidebarItemKey{QStringLiteral("a"), QStringLiteral("b")}, {}}})},
        {"queryAutocompleteWarmupTasks", QVariant::fromValue(QHash<QString, TaskHandle>{{QStringLiteral("a"), {}}})},
    };
}

}

TEST(AppViewModelState, NewInstanceHasTheInitialValues)
{
    AppViewModel model;
    EXPECT_EQ(model.statusMessage(), QStringLiteral("Not connected"));
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_FALSE(model.isConnected());
    EXPECT_FALSE(model.isLoading());
    EXPECT_FALSE(model.isRunningQuery());
    EXPECT_TRUE(model.connectedHost().isEmpty());
    EXPECT_TRUE(model.databases().isEmpty());
    EXPECT_EQ(model.selectedDatabase(), std::nullopt);
    EXPECT_TRUE(model.tableSortAscending());
    EXPECT_EQ(model.tableContentScrollPosition(), QPointF(0, 0));
    // The request ID is a real one from the start, not a null UUID.
    EXPECT_FALSE(model.latestTableContentRequestID().isNull());
    EXPECT_TRUE(model.contentStructurePreloadTasks().isEmpty());
    EXPECT_TRUE(model.queryAutocompleteWarmupTasks().isEmpty());
    EXPECT_STREQ(AppViewModel::logger().categoryName(), "com.tallowmere.sqlvexel.app");
    EXPECT_EQ(model.activeTab(), ContentTab::content);
    EXPECT_EQ(model.selectedItem(), std::nullopt);
    EXPECT_FALSE(model.tableData().has_value());
    EXPECT_TRUE(model.tableStructure().isEmpty());
    EXPECT_FALSE(model.pendingProductionQueryWarning().has_value());
    EXPECT_FALSE(model.tableExportProgress().has_value());
    EXPECT_FALSE(model.csvImportProgress().has_value());
    EXPECT_TRUE(model.queryHistory().isEmpty());
}

TEST(AppViewModelState, StartsWithOneSelectedQueryTab)
{
    AppViewModel model;
    ASSERT_EQ(model.queryTabs().size(), 1);
    const QueryTab &tab = model.queryTabs().first();
    EXPECT_EQ(tab.title, QStringLiteral("Query 1"));
    EXPECT_TRUE(tab.text.isEmpty());
    EXPECT_FALSE(tab.result.has_value());
    EXPECT_EQ(tab.resultPage, 0);
    EXPECT_EQ(tab.resultScrollPosition, QPointF(0, 0));
    EXPECT_EQ(tab.safetyMode, QuerySafetyMode::automatic());
    EXPECT_EQ(model.selectedQueryTabID(), tab.id);
}

TEST(AppViewModelState, ResetQueryTabsReplacesEvenAFreshTab)
{
    AppViewModel model;
    // The ID is copied, not held by reference, because the reset below replaces the tab it belongs
    // to.
    const QUuid before = model.queryTabs().first().id;
    QSignalSpy tabsSpy(&model, &AppViewModel::queryTabsChanged);
    model.resetQueryTabs();
    ASSERT_EQ(model.queryTabs().size(), 1);
    EXPECT_NE(model.queryTabs().first().id, before);
    EXPECT_EQ(model.queryTabs().first().title, QStringLiteral("Query 1"));
    EXPECT_EQ(model.selectedQueryTabID(), model.queryTabs().first().id);
    // Replacing the list counts as one change: listeners must not be told once for the removal and
    // again for the new tab.
    EXPECT_EQ(tabsSpy.count(), 1);
}

TEST(AppViewModelState, RecordsWithoutEqualityAnnounceEveryWrite)
{
    AppViewModel model;
    QSignalSpy dataSpy(&model, &AppViewModel::tableDataChanged);
    QSignalSpy tabsSpy(&model, &AppViewModel::queryTabsChanged);
    QSignalSpy warningSpy(&model, &AppViewModel::pendingProductionQueryWarningChanged);
    QSignalSpy structureSpy(&model, &AppViewModel::tableStructureChanged);
    // Each setter gets back the value the model already holds. Two such writes must give two
    // signals, where a property that compares its values would give none.
    for (int write = 0; write < 2; ++write) {
        model.setTableData(model.tableData());
        model.setQueryTabs(model.queryTabs());
        model.setPendingProductionQueryWarning(model.pendingProductionQueryWarning());
        model.setTableStructure(model.tableStructure());
    }
    EXPECT_EQ(dataSpy.count(), 2);
    EXPECT_EQ(tabsSpy.count(), 2);
    EXPECT_EQ(warningSpy.count(), 2);
    EXPECT_EQ(structureSpy.count(), 2);
}

// Each case gets a fresh model, so one property's write cannot hide or cause a signal in the next
// case.
TEST(AppViewModelState, EachWriteAnnouncesOnlyItsOwnPropertyAndOnlyWhenTheValueChanges)
{
    for (const WriteCase &write : writeCases()) {
        AppViewModel model;
        const QMetaProperty property =
            model.metaObject()->property(model.metaObject()->indexOfProperty(write.property));
        // A misspelled or removed property name gives an invalid QMetaProperty, which is not
        // writable, so the mistake stops here with the name printed.
        ASSERT_TRUE(property.isWritable()) << write.property;
        const QVariant initial = property.read(&model);
        ChangeSpies spies(model);

        // Writing back what was just read must stay silent. For isConnected that is false written
        // over false.
        property.write(&model, initial);
        EXPECT_TRUE(spies.fired().empty()) << write.property << " announced a write of its own value";

        ASSERT_TRUE(property.write(&model, write.differentValue)) << write.property;
        // The second, equal write must add nothing. For isConnected the writes run false, true,
        // true, and the count ends at 1, not 2. Comparing the whole map also catches a setter that
        // changes some other property on the way.
        property.write(&model, write.differentValue);
        const std::map<QByteArray, qsizetype> expected{{write.property, 1}};
        EXPECT_EQ(spies.fired(), expected) << write.property;
    }
}

TEST(AppViewModelState, NoErrorAndAnEmptyErrorAreDifferentValues)
{
    AppViewModel model;
    QSignalSpy spy(&model, &AppViewModel::errorMessageChanged);
    // An optional holding a null QString is still engaged, so it differs from nullopt. Going from
    // no error to an empty one and back makes two changes.
    model.setErrorMessage(QString());
    EXPECT_EQ(spy.count(), 1);
    model.setErrorMessage(std::nullopt);
    EXPECT_EQ(spy.count(), 2);
}

TEST(AppViewModelState, ScrollPositionsCompareExactlyNotFuzzily)
{
    AppViewModel model;
    QSignalSpy spy(&model, &AppViewModel::tableContentScrollPositionChanged);
    // QPointF's own == is fuzzy and takes 1e-13 for 0, so a setter relying on it would drop this
    // write without a signal.
    model.setTableContentScrollPosition(QPointF(1e-13, 0));
    EXPECT_EQ(spy.count(), 1);
}

TEST(AppViewModelState, TaskMapsCompareHandlesByIdentity)
{
    AppViewModel model;
    const TaskHandle first;
    model.setQueryAutocompleteWarmupTasks({{QStringLiteral("shop"), first}});
    QSignalSpy spy(&model, &AppViewModel::queryAutocompleteWarmupTasksChanged);
    // This is a new map with an equal key and a copy of the same handle, so it counts as
    // unchanged.
    model.setQueryAutocompleteWarmupTasks({{QStringLiteral("shop"), first}});
    EXPECT_EQ(spy.count(), 0);
    // A separately made default handle is another task even though it looks the same as the first,
    // so replacing one with the other is a change.
    model.setQueryAutocompleteWarmupTasks({{QStringLiteral("shop"), TaskHandle()}});
    EXPECT_EQ(spy.count(), 1);
}

TEST(AppViewModelState, TwoInstancesShareNoState)
{
    AppViewModel first;
    AppViewModel second;
    // Only the first model is written to. The second has to keep its starting values, which would
    // fail if the state were static or shared.
    first.setStatusMessage(QStringLiteral("Connected to root@db"));
    first.setDatabases({QStringLiteral("shop")});
    EXPECT_EQ(second.statusMessage(), QStringLiteral("Not connected"));
    EXPECT_TRUE(second.databases().isEmpty());
}
