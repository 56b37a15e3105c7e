#pragma once

#include <QObject>
#include <QSize>

class Preferences;
class SettingsWindow;
class QWidget;

// Application-wide window behaviour: the program's name, the restyling of
// every workspace window each time it becomes active, the About box and the
// Settings window, built on first use and reused.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    static constexpr QSize minimumWindowSize{1120, 620};

    explicit AppDelegate(Preferences &preferences, QObject *parent = nullptr);
    ~AppDelegate() override;

    void finishLaunching();
    static bool isHostingWindow(const QWidget *window);
    static void configureMainWindow(QWidget *window);
    void showSettingsWindow();
    SettingsWindow *settingsWindow() const;
    void showAbout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Preferences &preferences_;
    SettingsWindow *settingsWindow_ = nullptr;
};
