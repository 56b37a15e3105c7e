/*
 * Prepares Qt and the known-hosts file, then runs the linked GoogleTest tests.
 */
#include "TestKnownHosts.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Must precede QApplication, which picks its platform when constructed; a value already set in
    // the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keeps every test's settings and data away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("SQLVexelTests"));
    QApplication::setApplicationName(QStringLiteral("sqlvexel-tests"));
    TestKnownHosts::restore();
    return RUN_ALL_TESTS();
}
