/*
 * Drives the settings view with real mouse clicks and checks both sides of it: the value stored in
 * Preferences and the text or check mark shown. The view and the test share one temporary store,
 * so a test can also write a value itself and watch the view take it up. Controls are looked up by
 * their preference key, reset buttons by their text. The last test covers the window around the
 * view, which keeps its tab while closed.
 */
#include "app/SettingsView.h"
#include "app/SettingsWindow.h"
#include "support/TempPreferences.h"
#include "views/common/Stepper.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class SettingsViewTest : public ::testing::Test {
protected:
    Preferences &preferences() { return temp.preferences(); }

    // The key doubles as the object name of the control, so a lookup finds the very stepper that
    // edits that key. A missing one is recorded as a failure and null is returned.
    Stepper *stepper(SettingsView &view, const QString &key)
    {
        auto *found = view.findChild<Stepper *>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }

    QCheckBox *toggle(SettingsView &view, const QString &key)
    {
        auto *found = view.findChild<QCheckBox *>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }

    // Picks the arrow by accessible name, "Increment" or "Decrement", so the order of the buttons
    // does not matter. If no name matches, nothing is clicked and it is left to the value checks
    // after the call to notice.
    static void click(Stepper *stepper, const QString &which)
    {
        for (auto *button : stepper->findChildren<QToolButton *>()) {
            if (button->accessibleName() == which)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // Matches the whole text exactly, so rewording a button in the view means changing the tests
    // that name it.
    static QPushButton *button(SettingsView &view, const QString &text)
    {
        for (auto *candidate : view.findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // gtest builds a new fixture for each test, so no stored value carries over. As a member it
    // also outlives the views, which are local to the test bodies and hold on to its preferences.
    TempPreferences temp;
};

TEST_F(SettingsViewTest, ShowsTheDefaultsAndWritesNothingWhenOpened)
{
    // Created before the view, so that a write made while the view is being constructed would be
    // counted too.
    QSignalSpy writes(&preferences(), &Preferences::changed);
    SettingsView view(preferences());
    view.show();
    // Lets events queued by showing the view run first, so that a late write would also be caught.
    QCoreApplication::processEvents();

    EXPECT_EQ(stepper(view, SettingsView::tablePageSizeKey)->valueText(), QStringLiteral("100 rows"));
    EXPECT_FALSE(toggle(view, SettingsView::showSystemDatabasesKey)->isChecked());
    EXPECT_TRUE(toggle(view, SettingsView::showVexelWisdomKey)->isChecked());
    EXPECT_EQ(stepper(view, SettingsView::selectSnippetLimitKey)->valueText(), QStringLiteral("LIMIT 100"));
    EXPECT_EQ(stepper(view, SettingsView::querySafetyLimitKey)->valueText(), QStringLiteral("LIMIT 1000"));
    EXPECT_EQ(stepper(view, SettingsView::queryEditorHeightKey)->valueText(), QStringLiteral("210 pt"));
    EXPECT_EQ(view.selectedTab(), SettingsView::SettingsTab::general);

    EXPECT_EQ(writes.size(), 0);
    // The defaults shown above are thus fallbacks for absent keys, not values the view has stored.
    for (const QString &key : {SettingsView::tablePageSizeKey, SettingsView::selectSnippetLimitKey,
                               SettingsView::querySafetyLimitKey, SettingsView::queryEditorHeightKey,
                               SettingsView::showSystemDatabasesKey, SettingsView::showVexelWisdomKey})
        EXPECT_FALSE(preferences().contains(key)) << key.toStdString();
    EXPECT_FALSE(QFile::exists(temp.filePath()));
}

TEST_F(SettingsViewTest, EveryClickWritesItsKeyWithinTheRange)
{
    SettingsView view(preferences());
    view.show();
    Stepper *pageSize = stepper(view, SettingsView::tablePageSizeKey);
    click(pageSize, QStringLiteral("Increment"));
    // One step from the default of 100 rows is 25, though the key was not stored before the click.
    EXPECT_EQ(preferences().value(SettingsView::tablePageSizeKey), QVariant(125));
    EXPECT_EQ(pageSize->valueText(), QStringLiteral("125 rows"));

    // Off the step marks, a click moves by one step.
    preferences().setValue(SettingsView::tablePageSizeKey, 110);
    EXPECT_EQ(pageSize->valueText(), QStringLiteral("110 rows"));
    click(pageSize, QStringLiteral("Decrement"));
    // 110 - 25 = 85: the value is not pulled to a multiple of 25 such as 100.
    EXPECT_EQ(preferences().value(SettingsView::tablePageSizeKey).toInt(), 85);

    // At a bound the arrow towards it does nothing.
    QSignalSpy writes(&preferences(), &Preferences::changed);
    preferences().setValue(SettingsView::tablePageSizeKey, 5000);
    click(pageSize, QStringLiteral("Increment"));
    preferences().setValue(SettingsView::tablePageSizeKey, 25);
    click(pageSize, QStringLiteral("Decrement"));
    // The two writes are the setValue calls above; a click at 5000 or at 25 that wrote again, even
    // the same value, would raise the count.
    EXPECT_EQ(writes.size(), 2);
    EXPECT_EQ(preferences().value(SettingsView::tablePageSizeKey).toInt(), 25);

    // A step that would pass a bound stops at it.
    view.setSelectedTab(SettingsView::SettingsTab::query);
    // Just 20 below the upper bound, less than one step, so the click has to be cut short at
    // 100000.
    preferences().setValue(SettingsView::querySafetyLimitKey, 99980);
    click(stepper(view, SettingsView::querySafetyLimitKey), QStringLiteral("Increment"));
    EXPECT_EQ(preferences().value(SettingsView::querySafetyLimitKey).toInt(), 100000);
    EXPECT_EQ(stepper(view, SettingsView::querySafetyLimitKey)->valueText(), QStringLiteral("LIMIT 100000"));

    click(stepper(view, SettingsView::selectSnippetLimitKey), QStringLiteral("Decrement"));
    // This key was not stored yet, so the step of 10 goes down from the default of 100.
    EXPECT_EQ(preferences().value(SettingsView::selectSnippetLimitKey).toInt(), 90);

    view.setSelectedTab(SettingsView::SettingsTab::general);
    QTest::mouseClick(toggle(view, SettingsView::showSystemDatabasesKey), Qt::LeftButton);
    // The two toggles start from opposite defaults, so the clicks cover switching on as well as
    // switching off.
    EXPECT_EQ(preferences().value(SettingsView::showSystemDatabasesKey), QVariant(true));
    QTest::mouseClick(toggle(view, SettingsView::showVexelWisdomKey), Qt::LeftButton);
    EXPECT_EQ(preferences().value(SettingsView::showVexelWisdomKey), QVariant(false));
}

TEST_F(SettingsViewTest, StartingHeightKeepsItsFractionAndShowsTheWholePart)
{
    preferences().setValue(SettingsView::queryEditorHeightKey, 215.5);
    SettingsView view(preferences());
    Stepper *height = stepper(view, SettingsView::queryEditorHeightKey);
    // The fraction is cut off, not rounded, or 215.5 would read as 216. The click adds 10 to the
    // stored value and not to the label, which gives 225.5.
    EXPECT_EQ(height->valueText(), QStringLiteral("215 pt"));
    click(height, QStringLiteral("Increment"));
    EXPECT_EQ(preferences().value(SettingsView::queryEditorHeightKey), QVariant(225.5));
    EXPECT_EQ(height->valueText(), QStringLiteral("225 pt"));
}

TEST_F(SettingsViewTest, StoredValuesOfTheWrongKindShowTheDefaults)
{
    // Stored before the view exists, so its first reading has to cope with them. NaN is the subtle
    // one: it has the right type, double, but compares false against both ends of a range.
    preferences().setValue(SettingsView::tablePageSizeKey, QStringLiteral("lots"));
    preferences().setValue(SettingsView::showVexelWisdomKey, QStringLiteral("yes"));
    preferences().setValue(SettingsView::queryEditorHeightKey, std::numeric_limits<double>::quiet_NaN());
    SettingsView view(preferences());
    EXPECT_EQ(stepper(view, SettingsView::tablePageSizeKey)->valueText(), QStringLiteral("100 rows"));
    EXPECT_TRUE(toggle(view, SettingsView::showVexelWisdomKey)->isChecked());
    EXPECT_EQ(stepper(view, SettingsView::queryEditorHeightKey)->valueText(), QStringLiteral("210 pt"));
}

TEST_F(SettingsViewTest, ResetButtonsWriteTheirOwnTabsDefaultsOnly)
{
    // All four values differ from their defaults, so a reset that skips a key, or reaches into the
    // other tab, shows up.
    preferences().setValue(SettingsView::tablePageSizeKey, 500);
    preferences().setValue(SettingsView::showSystemDatabasesKey, true);
    preferences().setValue(SettingsView::showVexelWisdomKey, false);
    preferences().setValue(SettingsView::selectSnippetLimitKey, 40);
    SettingsView view(preferences());
    view.show();

    QTest::mouseClick(button(view, QStringLiteral("Reset General Defaults")), Qt::LeftButton);
    EXPECT_EQ(preferences().value(SettingsView::tablePageSizeKey).toInt(), 100);
    EXPECT_EQ(preferences().value(SettingsView::showSystemDatabasesKey), QVariant(false));
    EXPECT_EQ(preferences().value(SettingsView::showVexelWisdomKey), QVariant(true));
    // The snippet limit belongs to the query tab and keeps its 40; the safety limit, not stored so
    // far, must not appear either.
    EXPECT_EQ(preferences().value(SettingsView::selectSnippetLimitKey).toInt(), 40);
    EXPECT_FALSE(preferences().contains(SettingsView::querySafetyLimitKey));

    view.setSelectedTab(SettingsView::SettingsTab::query);
    QTest::mouseClick(button(view, QStringLiteral("Reset Query Defaults")), Qt::LeftButton);
    EXPECT_EQ(preferences().value(SettingsView::selectSnippetLimitKey).toInt(), 100);
    // Written even where the default was not stored before.
    EXPECT_EQ(preferences().value(SettingsView::querySafetyLimitKey).toInt(), 1000);
    EXPECT_EQ(preferences().value(SettingsView::queryEditorHeightKey), QVariant(210.0));
    EXPECT_EQ(preferences().value(SettingsView::tablePageSizeKey).toInt(), 100);
}

TEST_F(SettingsViewTest, FollowsChangesMadeElsewhere)
{
    SettingsView view(preferences());
    view.show();
    preferences().setValue(SettingsView::showSystemDatabasesKey, true);
    preferences().setValue(SettingsView::selectSnippetLimitKey, 250);
    // No events are processed after the writes, so the controls must already be up to date when
    // setValue returns.
    EXPECT_TRUE(toggle(view, SettingsView::showSystemDatabasesKey)->isChecked());
    EXPECT_EQ(stepper(view, SettingsView::selectSnippetLimitKey)->valueText(), QStringLiteral("LIMIT 250"));
}

TEST_F(SettingsViewTest, TheSettingsWindowComesBackWithItsLastTab)
{
    SettingsWindow window(preferences());
    window.present();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(window.size(), QSize(620, 400));
    EXPECT_TRUE(window.isVisible());

    window.settingsView()->setSelectedTab(SettingsView::SettingsTab::query);
    // Closing hides the window without discarding its view, so the second present() must bring
    // back the query tab, not the general tab a new view starts with.
    window.close();
    EXPECT_FALSE(window.isVisible());
    window.present();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(620, 400));
    EXPECT_EQ(window.settingsView()->selectedTab(), SettingsView::SettingsTab::query);
}

}
