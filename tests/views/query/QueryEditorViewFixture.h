/*
 * Builds the window that the Query view tests work in and offers helpers that act through real key
 * and mouse events. SetUp makes the view and gives its editor the focus, which the key helpers
 * rely on. makeTabs() returns ids that the chip and text helpers take to find a tab again.
 */
#pragma once

#include "support/TempAppStores.h"
#include "viewmodel/AppViewModel.h"
#include "views/query/AddQueryTabButton.h"
#include "views/query/QueryEditorView.h"
#include "views/query/QueryTabChip.h"
#include "views/query/QueryTabStrip.h"
#include "views/query/SQLEditor.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// A real view model over temporary stores and a Query view in an active
// window, driven with keys and clicks the way a user drives it.
class QueryEditorViewFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The window owns the view, so the raw pointer stays good as long as the window lives.
        view = new QueryEditorView(vm, temp.preferences(), window.get());
        layout->addWidget(view);
        window->resize(1000, 700);
        window->show();
        window->activateWindow();
        // Keyboard focus needs an active window, so a test does not go on without one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        textView()->setFocus();
    }

    QPlainTextEdit *textView() const { return view->editor()->textView(); }

    // Types into the editor at the end of its text.
    void type(const QString &text) const
    {
        QTextCursor cursor = textView()->textCursor();
        cursor.movePosition(QTextCursor::End);
        textView()->setTextCursor(cursor);
        // A line feed becomes Return and the codes 32 to 126 become ordinary key clicks. Other
        // characters have no matching key here and are sent as text; an emoji arrives as two
        // events, one for each surrogate.
        for (const QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(textView(), Qt::Key_Return);
            else if (c.unicode() >= 32 && c.unicode() < 127)
                QTest::keyClick(textView(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, textView(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    void undo() const { QTest::keyClick(textView(), Qt::Key_Z, Qt::ControlModifier); }

    // Tabs with the given titles and texts, the first selected.
    QList<QUuid> makeTabs(const QList<std::pair<QString, QString>> &titlesAndTexts)
    {
        QList<QueryTab> tabs;
        for (const auto &[title, text] : titlesAndTexts) {
            QueryTab tab;
            tab.title = title;
            tab.text = text;
            tabs.append(tab);
        }
        vm.setQueryTabs(tabs);
        // Takes the first tab without a check, so the list passed in must not be empty.
        vm.setSelectedQueryTabID(tabs.first().id);
        QList<QUuid> ids;
        for (const QueryTab &tab : tabs)
            ids.append(tab.id);
        return ids;
    }

    // An unknown id gives a marker text, so a missing tab cannot be mistaken for an empty one.
    QString tabText(const QUuid &id) const
    {
        for (const QueryTab &tab : vm.queryTabs()) {
            if (tab.id == id)
                return tab.text;
        }
        return QStringLiteral("<no tab>");
    }

    // Null when the strip shows no chip for the id; the helpers below check for that.
    QueryTabChip *chip(const QUuid &id) const
    {
        for (QueryTabChip *chip : view->tabStrip()->chips()) {
            if (chip->tabID() == id)
                return chip;
        }
        return nullptr;
    }

    // A failed ASSERT here marks the test as failed but leaves just this helper, so the caller
    // carries on.
    void clickChip(const QUuid &id) const
    {
        QueryTabChip *found = chip(id);
        ASSERT_NE(found, nullptr);
        QTest::mouseClick(found->titleButton(), Qt::LeftButton);
    }

    void closeChip(const QUuid &id) const
    {
        QueryTabChip *found = chip(id);
        ASSERT_NE(found, nullptr);
        // A chip can be without a close button, so it is checked before the click.
        ASSERT_NE(found->closeButton(), nullptr);
        QTest::mouseClick(found->closeButton(), Qt::LeftButton);
    }

    TempAppStores temp;
    AppViewModel vm{temp.stores()};
    // Members are destroyed in reverse order, so the window and the view in it go before the view
    // model and the stores they use.
    std::unique_ptr<QWidget> window;
    QueryEditorView *view = nullptr;
};
