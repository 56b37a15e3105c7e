#pragma once

#include "ViewModelFixture.h"

#include "support/SessionTrouble.h"
#include "support/TempDatabase.h"
#include "support/TestConnection.h"
#include "viewmodel/AwaitFuture.h"
#include "support/TaskWait.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// How a table operation ended, as its three outputs tell it.
inline void expectSucceeded(const AppViewModel &model, const QString &status)
{
    EXPECT_EQ(model.statusMessage(), status);
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_FALSE(model.isLoading());
}

// The error holds text (the server's words, say).
inline void expectFailed(const AppViewModel &model, const QString &status, const QString &text)
{
    EXPECT_EQ(model.statusMessage(), status);
    ASSERT_TRUE(model.errorMessage().has_value());
    EXPECT_TRUE(model.errorMessage()->contains(text)) << model.errorMessage()->toStdString();
    EXPECT_FALSE(model.isLoading());
}

// Opens item in mode and waits for what opening starts behind it (the full
// page after a preview, the structure preload), so that spies set up
// afterwards see only what the operation under test does.
inline void openSettled(AppViewModel &model, const SidebarItem &item, ContentTab mode)
{
    model.storeActiveTab(mode);
    waitForTask(model.selectSidebarItem(item));
    waitForTask(model.loadTableStructure(item));
    if (mode == ContentTab::content)
        waitForTask(model.loadTableContent(item, 0, false));
}

