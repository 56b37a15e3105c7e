#pragma once

#include "viewmodel/ViewModelFixture.h"

#include "support/TaskWait.h"
#include "support/TempDatabase.h"

// Two fresh databases on the test server, and the steps that connect a view
// model to it with the first one selected (the sheets open queries of the
// other one, or of one the server does not list).
struct TwoDatabaseConnection {
    TempDatabase first;
    TempDatabase other;

    void connect(AppViewModel &vm, const SavedConnection &connection)
    {
        waitForTask(vm.connect(connection));
        ASSERT_TRUE(vm.isConnected());
        waitForTask(vm.selectDatabase(first.name()));
        ASSERT_EQ(vm.selectedDatabase(), first.name());
        ASSERT_TRUE(vm.databases().contains(other.name()));
    }

    static QString currentTabText(const AppViewModel &vm) { return vm.queryTabs().at(*vm.selectedQueryTabIndex()).text; }
};
