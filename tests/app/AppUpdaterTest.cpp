/*
 * Checks that the updater starts only when both the feed address and the signing key are usable
 * text, and that it has no controller otherwise. The parameterized suite sends each pair through
 * the static reader and through a whole AppUpdater and expects the same verdict. The remaining
 * tests cover trimming, the values of the application's own bundle and the can-check state around
 * a running check.
 */
#include "app/AppUpdater.h"
#include "app/ApplicationInfo.h"
#include "app/UpdaterController.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The .test top-level domain is reserved for testing, so no real host answers here.
const QString realFeed = QStringLiteral("https://updates.sqlvexel.test/appcast.xml");
const QString realKey = QStringLiteral("pfIShU4dEXqPd5ObYNfDBiQWcXozk7estwzTnF9BamQ=");

// An invalid QVariant leaves its key out of the map, while a QVariant holding an empty QString is
// valid and goes in. That is the difference between the "missing" and the "empty" cases.
QVariantMap info(const QVariant &feed, const QVariant &key)
{
    QVariantMap map;
    if (feed.isValid())
        map.insert(UpdateConfiguration::feedAddressKey, feed);
    if (key.isValid())
        map.insert(UpdateConfiguration::publicSigningKeyKey, key);
    return map;
}

struct ConfigurationCase {
    // Serves both as the failure message and, with its blanks replaced, as the test's name.
    const char *name;
    QVariant feed;
    QVariant key;
    bool valid;
};

class UpdateConfigurationReading : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(UpdateConfigurationReading, StartsTheUpdaterOnlyForRealValues)
{
    const ConfigurationCase c = GetParam();
    const UpdateConfiguration configuration = AppUpdater::readUpdateConfiguration(info(c.feed, c.key));
    EXPECT_EQ(configuration.isValid, c.valid) << c.name;

    AppUpdater updater(info(c.feed, c.key));
    EXPECT_EQ(updater.isConfigured(), c.valid) << c.name;
    EXPECT_EQ(updater.updaterController() != nullptr, c.valid) << c.name;
    // Readiness may come only once the event loop has run, so it gets up to two seconds; the
    // refusal has to hold at once.
    if (c.valid)
        EXPECT_TRUE(QTest::qWaitFor([&] { return updater.canCheckForUpdates(); }, 2000));
    else
        EXPECT_FALSE(updater.canCheckForUpdates());
}

// QVariant can turn the number 42 and a one-element string list into text, so the "not text" cases
// pass only if the reader looks at the type and not just at the converted value. The placeholder
// key is wrapped in blanks to show that trimming comes before the comparison.
INSTANTIATE_TEST_SUITE_P(
    AppUpdater, UpdateConfigurationReading,
    ::testing::Values(
        ConfigurationCase{"both real", realFeed, realKey, true},
        ConfigurationCase{"surrounded by blanks and line breaks", QString(QStringLiteral(" \n") + realFeed + QStringLiteral("\t")),
                          QString(QStringLiteral("\n") + realKey + QStringLiteral("  ")), true},
        ConfigurationCase{"feed missing", QVariant(), realKey, false},
        ConfigurationCase{"key missing", realFeed, QVariant(), false},
        ConfigurationCase{"feed empty", QString(), realKey, false},
        ConfigurationCase{"key only blanks", realFeed, QStringLiteral(" \n\t "), false},
        ConfigurationCase{"feed not text", QVariant(42), realKey, false},
        ConfigurationCase{"key not text", realFeed, QVariant(QStringList{realKey}), false},
        ConfigurationCase{"placeholder feed", UpdateConfiguration::placeholderFeedAddress, realKey, false},
        ConfigurationCase{"placeholder key", realFeed,
                          QStringLiteral("  ") + UpdateConfiguration::placeholderPublicSigningKey + QStringLiteral("\n"), false}),
    [](const auto &info) {
        QString name = QString::fromLatin1(info.param.name);
        // GoogleTest allows letters, digits and underscores in these names: "key only blanks"
        // becomes "key_only_blanks".
        name.replace(u' ', u'_');
        return name.toStdString();
    });

TEST(AppUpdater, TrimsTheValuesItReads)
{
    const UpdateConfiguration configuration =
        AppUpdater::readUpdateConfiguration(info(QStringLiteral("  ") + realFeed + QStringLiteral("\n"), QStringLiteral("\t") + realKey));
    EXPECT_EQ(configuration.feedAddress, realFeed);
    EXPECT_EQ(configuration.publicSigningKey, realKey);
    // A missing entry reads as no value, not as an empty text.
    EXPECT_FALSE(AppUpdater::readUpdateConfiguration({}).feedAddress.has_value());
}

TEST(AppUpdater, CompiledInPlaceholdersStartNothing)
{
    AppUpdater updater(ApplicationInfo::mainBundle());
    EXPECT_FALSE(updater.isConfigured());
    EXPECT_EQ(updater.updaterController(), nullptr);
    // Without a controller the request must do nothing; the short wait lets a late change of state
    // show itself.
    updater.checkForUpdates();
    QTest::qWait(20);
    EXPECT_FALSE(updater.canCheckForUpdates());
}

TEST(AppUpdater, FollowsTheControllersCanCheckState)
{
    AppUpdater updater(info(realFeed, realKey));
    EXPECT_TRUE(QTest::qWaitFor([&] { return updater.canCheckForUpdates(); }, 2000));
    // A check in progress cannot be started again.
    updater.checkForUpdates();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !updater.canCheckForUpdates(); }, 2000));
    // The check's window is found by its title. Closing it ends the check, after which the updater
    // must become ready again.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() == QStringLiteral("Check for Updates"))
            window->close();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return updater.canCheckForUpdates(); }, 2000));
}

}
