#pragma once

#include "app/UpdateConfiguration.h"

#include <QObject>
#include <QVariantMap>

class UpdaterController;

// The hook between the update controller and the menu bar. The controller is
// started only when the information list holds a real feed address and key;
// otherwise nothing starts and the update check stays unavailable.
class AppUpdater : public QObject {
    Q_OBJECT

public:
    explicit AppUpdater(const QVariantMap &bundleInfo, QObject *parent = nullptr);

    static UpdateConfiguration readUpdateConfiguration(const QVariantMap &bundleInfo);

    bool canCheckForUpdates() const;
    bool isConfigured() const;
    UpdaterController *updaterController() const;

    // The "Check for Updates…" action: a user-initiated check when started.
    void checkForUpdates();

signals:
    void canCheckForUpdatesChanged();

private:
    void canCheckDidChange();
    void publishCanCheck();

    bool canCheckForUpdates_ = false;
    bool isConfigured_ = false;
    UpdaterController *updaterController_ = nullptr;
};
