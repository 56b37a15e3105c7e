/*
 * Sets up the Qt application, its name, version, font and text pasteboard, before the object that
 * supplies the window is built, then shows that window and runs the event loop.
 */
#include "app/AppDelegate.h"
#include "app/ApplicationInfo.h"
#include "app/MainWindow.h"
#include "app/SQLVexelApp.h"
#include "app/SystemClipboard.h"
#include "model/Preferences.h"
#include "look/Typography.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SQL Vexel"));
    QApplication::setApplicationVersion(ApplicationInfo::mainBundle().value(QStringLiteral("CFBundleShortVersionString")).toString());
    QApplication::setFont(Typography::systemFont(13));
    SystemClipboard::installAsTextPasteboard();

    // Declared after app, so it is destroyed first, while the QApplication still exists.
    SQLVexelApp sqlVexel(Preferences::shared(), AppStores::shared(), ApplicationInfo::mainBundle());
    sqlVexel.window()->show();
    sqlVexel.appDelegate().finishLaunching();
    sqlVexel.window()->raise();
    sqlVexel.window()->activateWindow();
    return QApplication::exec();
}
