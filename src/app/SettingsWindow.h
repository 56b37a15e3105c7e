#pragma once

#include <QWidget>

class Preferences;
class SettingsView;

// The Settings window: built once, hidden when closed and shown again later
// with the tab that was last chosen.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize{620, 400};

    explicit SettingsWindow(Preferences &preferences, QWidget *parent = nullptr);

    SettingsView *settingsView() const;
    // Shows the window at its size, centred on the screen, in front.
    void present();

private:
    SettingsView *view_;
};
