#pragma once

#include "viewmodel/ViewModelFixture.h"

#include "support/TempDatabase.h"

#include "views/sidebar/SidebarView.h"

#include <QTest>

#include <memory>

// A shown sidebar whose view model is connected to the test server with a
// fresh database selected, made by the given fixture SQL.
class ConnectedSidebarFixture : public ViewModelFixture {
protected:
    void openSidebar(const QString &fixtureSQL)
    {
        m_database.exec(fixtureSQL);
        m_vm = newViewModel();
        m_view = std::make_unique<SidebarView>(*m_vm, m_preferences.preferences());
        m_view->resize(260, 700);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        run(m_vm->connect(serverConnection()));
        ASSERT_TRUE(m_vm->isConnected());
        run(m_vm->selectDatabase(m_database.name()));
    }

    void TearDown() override
    {
        m_view.reset();
        m_vm.reset();
    }

    SidebarItem item(const QString &name, SidebarItem::Kind kind = SidebarItem::Kind::table) const
    {
        return SidebarItem{m_database.name(), name, kind};
    }

    TempDatabase m_database;
    std::unique_ptr<AppViewModel> m_vm;
    std::unique_ptr<SidebarView> m_view;
};
