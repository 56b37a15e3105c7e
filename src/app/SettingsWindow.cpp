#include "app/SettingsWindow.h"

#include "app/SettingsView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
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
    // Closes like any dialog window here; closing only hides it.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *shortcut = new QShortcut(keys, this);
        QObject::connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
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
