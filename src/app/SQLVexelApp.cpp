/*
 * Creates the application's long-lived objects and connects them. The workspaces and the delegate
 * come first because the window content or the menu refers to them, and the menu follows the
 * window because it fills that window's menu bar. Settings problems, whether already present or
 * reported later, end in a message box over the window.
 */
#include "app/SQLVexelApp.h"

#include "app/AppDelegate.h"
#include "app/AppUpdater.h"
#include "app/ContentView.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/WorkspaceManager.h"

#include "look/ScrollBarStyle.h"
#include "model/Preferences.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

SQLVexelApp::SQLVexelApp(Preferences &preferences, AppStores stores, QVariantMap bundleInfo, WorkspaceAreas areas,
                         QObject *parent)
    : QObject(parent)
    , preferences_(preferences)
    , bundleInfo_(std::move(bundleInfo))
    , workspaces_(std::make_unique<WorkspaceManager>(stores))
    , appDelegate_(std::make_unique<AppDelegate>(preferences))
{
    ScrollBarStyle::install();
    window_ = std::make_unique<MainWindow>(new ContentView(*workspaces_, preferences_, std::move(areas)));
    menu_ = new MainMenu(window_->menuBar(), *workspaces_, *appDelegate_, appUpdater(), this);
    // Settings that cannot be kept are told to the user, not only the log.
    QObject::connect(&preferences_, &Preferences::saveFailed, this,
                     [this](const QString &message) { showSettingsProblem(message); });
    // A problem from before the connection above sent no signal here, so it is read directly. The
    // zero timer holds the box back until the event loop runs.
    if (!preferences_.problem().isEmpty())
        QTimer::singleShot(0, this, [this] { showSettingsProblem(preferences_.problem()); });
}

void SQLVexelApp::showSettingsProblem(const QString &message)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Settings"), message, QMessageBox::Ok,
                                window_.get());
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Returns without waiting for an answer, so the box lives on the heap and deletes itself when
    // closed.
    box->open();
}

// Defined here because unique_ptr needs the complete types to destroy them.
SQLVexelApp::~SQLVexelApp() = default;

WorkspaceManager &SQLVexelApp::workspaces() const
{
    return *workspaces_;
}

AppDelegate &SQLVexelApp::appDelegate() const
{
    return *appDelegate_;
}

AppUpdater &SQLVexelApp::appUpdater()
{
    if (!appUpdater_)
        appUpdater_ = std::make_unique<AppUpdater>(bundleInfo_);
    return *appUpdater_;
}

MainWindow *SQLVexelApp::window() const
{
    return window_.get();
}

MainMenu *SQLVexelApp::menu() const
{
    return menu_;
}
