/*
 * Checks how AppViewModel keeps its query tabs, its query history and its saved queries; only the
 * last test connects to a server. Tabs are set up through withTitles and then looked up by
 * position through idAt. Models made by newViewModel share the same stores, so several tests
 * create a second one, write through one and read through the other. The last test loads history
 * entries and saved queries back into tabs, which can also switch the selected database.
 */
#include "ViewModelFixture.h"

#include "support/TempDatabase.h"

#include <QSignalSpy>

namespace {

QStringList titles(const AppViewModel &model)
{
    QStringList names;
    for (const QueryTab &tab : model.queryTabs())
        names.append(tab.title);
    return names;
}

}

class AppViewModelQueryTabs : public ViewModelFixture {
protected:
    void SetUp() override { m_model = newViewModel(); }

    // Tabs with these titles, the first selected.
    void withTitles(const QStringList &names)
    {
        // The new list replaces the tabs that were there, so ids read before this call no longer
        // name a tab. The names must not be empty, because the first tab is selected at the end.
        QList<QueryTab> tabs;
        for (const QString &name : names) {
            QueryTab tab;
            tab.title = name;
            tabs.append(tab);
        }
        m_model->setQueryTabs(tabs);
        m_model->setSelectedQueryTabID(tabs.first().id);
    }
    // The id at a position at this moment; after a tab is closed the same position can name its
    // neighbour.
    QUuid idAt(qsizetype i) const { return m_model->queryTabs().at(i).id; }

    std::unique_ptr<AppViewModel> m_model;
};

TEST_F(AppViewModelQueryTabs, NextTitleFollowsTheLargestNumber)
{
    // Only "Query " followed by a whole number counts. In the second case "Query 5a", the
    // lower-case "query 9" and the bare "Query " are passed over, so "Query 2" leads to 3. "07" is
    // read as 7 and "+4" as 4; with no number at all the titles start at 1.
    const std::vector<std::pair<QStringList, QString>> cases{
        {{u"Query 1"_qs, u"Query 3"_qs}, u"Query 4"_qs},
        {{u"Query "_qs, u"Query 5a"_qs, u"query 9"_qs, u"Orders"_qs, u"Query 2"_qs}, u"Query 3"_qs},
        {{u"Query 07"_qs}, u"Query 8"_qs},
        {{u"Query +4"_qs, u"Query -7"_qs}, u"Query 5"_qs},
        {{u"Notes"_qs}, u"Query 1"_qs},
    };
    for (const auto &[names, next] : cases) {
        withTitles(names);
        EXPECT_EQ(m_model->nextQueryTabTitle(), next) << names.join(u',').toStdString();
    }
    withTitles({u"Query 1"_qs, u"Query 3"_qs});
    m_model->addQueryTab(u"SELECT 1"_qs);
    EXPECT_EQ(titles(*m_model), (QStringList{u"Query 1"_qs, u"Query 3"_qs, u"Query 4"_qs}));
    EXPECT_EQ(m_model->selectedQueryTabID(), idAt(2));
    EXPECT_EQ(m_model->queryTabs().at(2).text, u"SELECT 1"_qs);
    EXPECT_EQ(m_model->queryTabs().at(2).safetyMode, QuerySafetyMode::automatic());
}

TEST_F(AppViewModelQueryTabs, ClosingSelectsTheNeighbourOrResetsTheOnlyTab)
{
    withTitles({u"first"_qs, u"second"_qs, u"third"_qs});
    m_model->setSelectedQueryTabID(idAt(1));
    m_model->closeQueryTab(idAt(1));
    EXPECT_EQ(titles(*m_model), (QStringList{u"first"_qs, u"third"_qs}));
    // "third" has moved up to position 1 and takes over the selection. When the last tab is
    // closed, below, there is none to move up, and the one before it is selected.
    EXPECT_EQ(m_model->selectedQueryTabID(), idAt(1));

    withTitles({u"first"_qs, u"second"_qs, u"third"_qs});
    m_model->setSelectedQueryTabID(idAt(2));
    m_model->closeQueryTab(idAt(2));
    EXPECT_EQ(m_model->selectedQueryTabID(), idAt(1));

    withTitles({u"first"_qs, u"second"_qs, u"third"_qs});
    m_model->setSelectedQueryTabID(idAt(1));
    // Held as an id, since closing the first tab moves this one from position 1 to 0 while it must
    // stay selected.
    const QUuid second = idAt(1);
    m_model->closeQueryTab(idAt(0));
    EXPECT_EQ(m_model->selectedQueryTabID(), second);

    // An unknown id changes nothing, also with one tab.
    QSignalSpy changed(m_model.get(), &AppViewModel::queryTabsChanged);
    m_model->closeQueryTab(QUuid::createUuid());
    withTitles({u"Query 4"_qs});
    // withTitles has itself changed the tabs, so its signals are dropped before the count matters.
    changed.clear();
    m_model->closeQueryTab(QUuid::createUuid());
    EXPECT_EQ(changed.count(), 0);

    // The only tab keeps its id, mode and scroll position.
    const QUuid only = idAt(0);
    m_model->setSelectedQueryTabText(u"SELECT 1"_qs);
    m_model->setSelectedQueryTabResult(QueryResult());
    m_model->setSelectedQueryTabResultPage(3);
    m_model->setSelectedQueryTabScrollPosition(4, 5);
    m_model->setQueryTabSafetyMode(QuerySafetyMode::custom(7));
    // With no tab selected, closing the only one must also select it again.
    m_model->setSelectedQueryTabID(std::nullopt);
    m_model->closeQueryTab(only);
    const QueryTab &tab = m_model->queryTabs().at(0);
    EXPECT_EQ(tab.id, only);
    EXPECT_EQ(tab.title, u"Query 1"_qs);
    EXPECT_TRUE(tab.text.isEmpty());
    EXPECT_FALSE(tab.result);
    EXPECT_EQ(tab.resultPage, 0);
    EXPECT_EQ(tab.resultScrollPosition, QPointF(4, 5));
    EXPECT_EQ(tab.safetyMode, QuerySafetyMode::custom(7));
    EXPECT_EQ(m_model->selectedQueryTabID(), only);
}

TEST_F(AppViewModelQueryTabs, SettersWorkOnTheSelectedOrFirstTab)
{
    withTitles({u"a"_qs, u"b"_qs});
    // An id that names no tab falls back to the first one, on which the setters below then work.
    m_model->setSelectedQueryTabID(QUuid::createUuid());
    EXPECT_EQ(m_model->selectedQueryTabIndex(), 0);
    m_model->setSelectedQueryTabScrollPosition(1, 2);
    // A negative page becomes 0, which is the page already shown, so the scroll position stays.
    // Moving to page 2 afterwards sets it back to the origin.
    m_model->setSelectedQueryTabResultPage(-3);
    EXPECT_EQ(m_model->queryTabs().at(0).resultPage, 0);
    EXPECT_EQ(m_model->queryTabs().at(0).resultScrollPosition, QPointF(1, 2));
    m_model->setSelectedQueryTabResultPage(2);
    EXPECT_EQ(m_model->queryTabs().at(0).resultScrollPosition, QPointF(0, 0));
}

TEST_F(AppViewModelQueryTabs, HistoryKeepsOneEntryPerTextAndDatabaseAndAHundredInAll)
{
    // Text and database are trimmed and form the key together; a blank database counts as none.
    // The fourth call repeats the first entry and moves it to the front, and the blank text is
    // ignored. That leaves shop, none, other, newest first.
    m_model->appendQueryHistory(u" SELECT 1 "_qs, u"shop"_qs);
    m_model->appendQueryHistory(u"SELECT 1"_qs, u"other"_qs);
    m_model->appendQueryHistory(u"SELECT 1"_qs, u" "_qs);
    m_model->appendQueryHistory(u"SELECT 1"_qs, u"shop"_qs);
    m_model->appendQueryHistory(u"  "_qs, u"shop"_qs);
    ASSERT_EQ(m_model->queryHistory().size(), 3);
    EXPECT_EQ(m_model->queryHistory().at(0).database, u"shop"_qs);
    EXPECT_EQ(m_model->queryHistory().at(1).database, std::nullopt);
    EXPECT_EQ(m_model->queryHistory().at(2).database, u"other"_qs);

    // A second view model over the same stores: neither loses the other's entries.
    const std::unique_ptr<AppViewModel> second = newViewModel();
    // The models take turns, adding 120 entries to the 3 there. The newest 100 are 50 pairs,
    // numbers 59 down to 10, and a pair's "a" is older than its "b": the last one kept is a10.
    for (int i = 0; i < 60; ++i) {
        m_model->appendQueryHistory(u"SELECT 'a%1'"_qs.arg(i), std::nullopt);
        second->appendQueryHistory(u"SELECT 'b%1'"_qs.arg(i), std::nullopt);
    }
    ASSERT_EQ(m_model->queryHistory().size(), 100);
    EXPECT_EQ(second->queryHistory(), m_model->queryHistory());
    EXPECT_EQ(m_model->queryHistory().at(0).sql, u"SELECT 'b59'"_qs);
    EXPECT_EQ(m_model->queryHistory().at(1).sql, u"SELECT 'a59'"_qs);
    EXPECT_EQ(m_model->queryHistory().at(99).sql, u"SELECT 'a10'"_qs);

    const QueryHistoryEntry gone = m_model->queryHistory().at(0);
    m_model->deleteHistoryEntry(gone);
    // The entry is already gone here; deleting it again removes nothing more and gives the same
    // status.
    second->deleteHistoryEntry(gone);
    EXPECT_EQ(second->statusMessage(), u"Deleted history entry"_qs);
    EXPECT_EQ(m_model->queryHistory().size(), 99);
}

TEST_F(AppViewModelQueryTabs, ClearingTheHistoryEmptiesTheStoreForEveryTab)
{
    const std::unique_ptr<AppViewModel> second = newViewModel();
    m_model->appendQueryHistory(u"SELECT 1"_qs, u"shop"_qs);
    second->appendQueryHistory(u"SELECT 2"_qs, std::nullopt);
    ASSERT_EQ(m_model->queryHistory().size(), 2);

    QSignalSpy changes(second.get(), &AppViewModel::queryHistoryChanged);
    m_model->clearQueryHistory();
    EXPECT_TRUE(m_model->queryHistory().isEmpty());
    EXPECT_TRUE(second->queryHistory().isEmpty());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(m_model->statusMessage(), u"Cleared query history"_qs);
    EXPECT_TRUE(m_history.load().isEmpty());
    // A model created after the clearing starts from the store, so it must find nothing there
    // either.
    EXPECT_TRUE(newViewModel()->queryHistory().isEmpty());

    // Clearing an empty history is harmless and says so again.
    m_model->clearQueryHistory();
    EXPECT_EQ(m_model->statusMessage(), u"Cleared query history"_qs);
}

TEST_F(AppViewModelQueryTabs, SavedQueriesAreTrimmedSortedAndSharedByTabs)
{
    const std::unique_ptr<AppViewModel> second = newViewModel();
    m_model->saveQuery(u"  "_qs, u"g"_qs, u"SELECT 1"_qs, std::nullopt);
    m_model->saveQuery(u"name"_qs, u"g"_qs, u"\n \n"_qs, std::nullopt);
    EXPECT_TRUE(m_model->savedQueries().isEmpty());
    // Neither a blank name nor blank SQL is saved, and the refusal leaves the status line alone.
    EXPECT_EQ(m_model->statusMessage(), u"Not connected"_qs);

    // Blank lines around the SQL are cut off, but the line break and the indentation inside it
    // stay. A blank database is stored as none.
    m_model->saveQuery(u"  Orders `by` day  "_qs, u" Reports "_qs, u"\n\nSELECT 'it''s'\n -- ü\n\n"_qs, u"  "_qs);
    second->saveQuery(u"orders by day"_qs, u"reports"_qs, u"SELECT 2"_qs, u"shop"_qs);
    m_model->saveQuery(u"Alpha"_qs, u""_qs, u"SELECT 3"_qs, std::nullopt);
    EXPECT_EQ(m_model->statusMessage(), u"Saved query Alpha"_qs);
    ASSERT_EQ(m_model->savedQueries().size(), 3);
    EXPECT_EQ(second->savedQueries(), m_model->savedQueries());
    const SavedQuery first = m_model->savedQueries().at(0);
    EXPECT_EQ(first.name, u"Orders `by` day"_qs);
    EXPECT_EQ(first.group, u"Reports"_qs);
    EXPECT_EQ(first.sql, u"SELECT 'it''s'\n -- ü"_qs);
    EXPECT_EQ(first.database, std::nullopt);
    EXPECT_EQ(m_model->savedQueries().at(2).name, u"Alpha"_qs);  // no folder: last

    second->replaceSavedQuery(first, u"  SELECT 4 "_qs, u" shop "_qs);
    EXPECT_EQ(second->statusMessage(), u"Replaced saved query Orders `by` day"_qs);
    // Reads through m_model although the changes go through second, so it also shows that both see
    // them. An unknown id gives an empty query, whose fields then fail the comparison.
    const auto byId = [&](const QUuid &id) {
        for (const SavedQuery &query : m_model->savedQueries())
            if (query.id == id)
                return query;
        return SavedQuery();
    };
    EXPECT_EQ(byId(first.id).sql, u"SELECT 4"_qs);
    EXPECT_EQ(byId(first.id).database, u"shop"_qs);
    EXPECT_EQ(byId(first.id).name, first.name);
    EXPECT_GE(byId(first.id).updatedAt, first.updatedAt);
    // Blank SQL replaces nothing; the text from the call before stays.
    second->replaceSavedQuery(first, u" "_qs, u"x"_qs);
    EXPECT_EQ(byId(first.id).sql, u"SELECT 4"_qs);

    m_model->updateSavedQuery(first.id, u" Renamed "_qs, u""_qs, u"SELECT 5"_qs, std::nullopt);
    EXPECT_EQ(m_model->statusMessage(), u"Updated query Renamed"_qs);
    EXPECT_EQ(second->savedQueries().last().name, u"Renamed"_qs);  // "Alpha" < "Renamed", both without a folder
    EXPECT_EQ(byId(first.id).createdAt, first.createdAt);

    QSignalSpy status(m_model.get(), &AppViewModel::statusMessageChanged);
    m_model->deleteSavedQuery(QUuid::createUuid());
    EXPECT_EQ(status.count(), 0);
    second->deleteSavedQuery(first.id);
    EXPECT_EQ(second->statusMessage(), u"Deleted query Renamed"_qs);
    EXPECT_EQ(m_model->savedQueries().size(), 2);
}

TEST_F(AppViewModelQueryTabs, LoadersSwitchDatabaseAndModeAndMayOpenATab)
{
    TempDatabase shop;
    TempDatabase other;
    run(m_model->connect(serverConnection(shop.name())));
    ASSERT_TRUE(m_model->isConnected());
    // Starts on another content tab and with a result in place, so that the switch to the query
    // tab and the kept result can be seen.
    m_model->storeActiveTab(ContentTab::structure);
    m_model->setSelectedQueryTabResult(QueryResult());

    QueryHistoryEntry entry{QUuid::createUuid(), u"SELECT 'h'"_qs, other.name(), QDateTime::currentDateTimeUtc()};
    run(m_model->loadHistoryEntry(entry, false));
    EXPECT_EQ(m_model->selectedDatabase(), other.name());
    EXPECT_EQ(m_model->activeTab(), ContentTab::query);
    EXPECT_EQ(m_model->queryTabs().size(), 1);
    EXPECT_EQ(m_model->queryTabs().at(0).text, u"SELECT 'h'"_qs);
    EXPECT_TRUE(m_model->queryTabs().at(0).result);  // the previous result stays
    EXPECT_EQ(m_model->statusMessage(), u"Loaded query from history"_qs);

    // A database the server does not list cannot be selected: the previous one stays, while the
    // text is loaded all the same.
    entry.database = u"vx_not_listed"_qs;
    run(m_model->loadHistoryEntry(entry, false));
    EXPECT_EQ(m_model->selectedDatabase(), other.name());
    EXPECT_EQ(m_model->statusMessage(), u"Loaded query from history"_qs);

    SavedQuery query;
    query.name = u"Ünïcode \"q\""_qs;
    query.sql = u"SELECT\n'q'"_qs;
    query.database = shop.name();
    // With true the query goes into a new, selected tab instead of replacing the text of the
    // current one.
    run(m_model->loadSavedQuery(query, true));
    EXPECT_EQ(m_model->selectedDatabase(), shop.name());
    ASSERT_EQ(m_model->queryTabs().size(), 2);
    EXPECT_EQ(m_model->queryTabs().at(1).title, u"Query 2"_qs);
    EXPECT_EQ(m_model->queryTabs().at(1).text, u"SELECT\n'q'"_qs);
    EXPECT_EQ(m_model->selectedQueryTabID(), m_model->queryTabs().at(1).id);
    EXPECT_EQ(m_model->statusMessage(), u"Loaded saved query Ünïcode \"q\""_qs);
}
