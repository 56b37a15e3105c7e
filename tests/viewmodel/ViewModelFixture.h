#pragma once

#include "support/TempPreferences.h"
#include "support/TestSavedConnection.h"
#include "support/TestServers.h"

#include "model/QueryHistoryStore.h"
#include "model/SavedConnection.h"
#include "model/SavedConnectionStore.h"
#include "model/SavedQueryStore.h"
#include "model/SavedTableFilterStore.h"
#include "viewmodel/AppViewModel.h"
#include "support/TaskWait.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <memory>

// View models over app-wide stores on temporary preferences, and saved
// connections to the real test server.
class ViewModelFixture : public ::testing::Test {
protected:
    AppStores stores() { return AppStores{m_connections, m_queries, m_filters, m_history, m_preferences.preferences()}; }
    std::unique_ptr<AppViewModel> newViewModel() { return std::make_unique<AppViewModel>(stores()); }

    // The plain server with the test user; `database` is the default one.
    static SavedConnection serverConnection(const QString &database = QString())
    {
        return savedConnectionTo(TestServers::plainMariaDb(), database);
    }

    // Drives a view-model operation to its end.
    static void run(QCoro::Task<> task) { waitForTask(std::move(task)); }
    // The same for an operation with a result, which it returns.
    template <typename T>
    static T run(QCoro::Task<T> task)
    {
        return waitForTask(std::move(task));
    }

    TempPreferences m_preferences;
    SavedConnectionStore m_connections{m_preferences.preferences()};
    SavedQueryStore m_queries{m_preferences.preferences()};
    SavedTableFilterStore m_filters{m_preferences.preferences()};
    QueryHistoryStore m_history{m_preferences.preferences()};
};
