#include "app/SettingsWindow.h"

#include "app/SettingsView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(Preferences &preferences, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , view_(new SettingsView(preferences, this))
{
    setWindowTitle(QStringLiteral("Settings"));
    // An open Settings window does not keep the program running once the
    // workspace window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFixedSize(contentSize);
}

SettingsView *SettingsWindow::settingsView() const
{
    return view_;
}

void SettingsWindow::present()
{
    setFixedSize(contentSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), contentSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}
