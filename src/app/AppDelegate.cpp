/*
 * Names the application and, through an event filter on qApp, holds main windows to a minimum
 * size. Window activations pass from eventFilter() to configureMainWindow(), which turns away
 * other kinds of windows. The filter is in place only after finishLaunching(), which needs an
 * existing QApplication.
 */
#include "app/AppDelegate.h"

#include "app/MainWindow.h"
#include "app/SettingsWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

AppDelegate::AppDelegate(Preferences &preferences, QObject *parent)
    : QObject(parent)
    , preferences_(preferences)
{
}

AppDelegate::~AppDelegate()
{
    // The window is created without a parent, so it is deleted here; if it was never opened the
    // pointer is null and nothing happens.
    delete settingsWindow_;
}

void AppDelegate::finishLaunching()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("SQL Vexel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("sqlvexel"));
    qApp->installEventFilter(this);
}

bool AppDelegate::isHostingWindow(const QWidget *window)
{
    // A null window gives false as well, since qobject_cast passes null through.
    return qobject_cast<const MainWindow *>(window) != nullptr;
}

void AppDelegate::configureMainWindow(QWidget *window)
{
    if (window->windowTitle() == QLatin1String("Settings"))
        return;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Dialog || type == Qt::Sheet)
        return;
    if (!isHostingWindow(window))
        return;
    window->setMinimumSize(minimumWindowSize);
    if (window->width() < minimumWindowSize.width() || window->height() < minimumWindowSize.height())
        window->resize(window->size().expandedTo(minimumWindowSize));
}

void AppDelegate::showSettingsWindow()
{
    if (!settingsWindow_)
        settingsWindow_ = new SettingsWindow(preferences_);
    settingsWindow_->present();
}

SettingsWindow *AppDelegate::settingsWindow() const
{
    return settingsWindow_;
}

void AppDelegate::showAbout()
{
    // The markup makes this rich text, so the version is escaped to appear literally.
    QMessageBox::about(QApplication::activeWindow(), QStringLiteral("About SQL Vexel"),
                       QStringLiteral("<b>SQL Vexel</b> %1<br>A desktop client for MySQL and MariaDB servers.")
                           .arg(QCoreApplication::applicationVersion().toHtmlEscaped()));
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on qApp sees events for all kinds of objects, so the widget test must precede the
    // static_cast. Child widgets receive WindowActivate too, and isWindow() drops them.
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow())
            configureMainWindow(widget);
    }
    return QObject::eventFilter(watched, event);
}
