#pragma once

#include <QObject>

// The software-update framework's standard controller, as far as the update
// hook uses it: started at once, a can-check state with change announcements,
// and a user-initiated check. It never downloads or runs anything: a check
// tells the user that new versions come through the system's package manager.
class UpdaterController : public QObject {
    Q_OBJECT

public:
    explicit UpdaterController(QObject *parent = nullptr);

    bool canCheckForUpdates() const;
    void checkForUpdates();

signals:
    void canCheckForUpdatesChanged();

private:
    void setCanCheckForUpdates(bool canCheck);

    bool canCheckForUpdates_ = true;
};
