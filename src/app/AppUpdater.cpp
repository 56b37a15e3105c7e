/*
 * Decides from a settings map whether update checks are possible and relays the controller's
 * availability to listeners. The constructor creates the controller only if both settings pass. A
 * change in the controller then goes through canCheckDidChange() and a zero-length timer to
 * publishCanCheck(), which caches the answer and signals.
 */
#include "app/AppUpdater.h"

#include "app/UpdaterController.h"

#include <QTimer>

namespace {

std::optional<QString> trimmedText(const QVariantMap &info, const QString &key)
{
    // A missing key yields an invalid variant, which fails the type test just as a number or a
    // list does.
    const QVariant value = info.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString().trimmed();
}

// Values arrive already trimmed, so one made only of spaces counts as empty here.
bool isUsable(const std::optional<QString> &value, const QString &placeholder)
{
    return value && !value->isEmpty() && *value != placeholder;
}

}

AppUpdater::AppUpdater(const QVariantMap &bundleInfo, QObject *parent)
    : QObject(parent)
{
    isConfigured_ = readUpdateConfiguration(bundleInfo).isValid;
    if (!isConfigured_)
        return;
    // The two values only decide whether the controller starts; it is not given them.
    updaterController_ = new UpdaterController(this);
    QObject::connect(updaterController_, &UpdaterController::canCheckForUpdatesChanged, this,
                     &AppUpdater::canCheckDidChange);
    // The connection reports only later changes, so the starting state is fetched once.
    canCheckDidChange();
}

UpdateConfiguration AppUpdater::readUpdateConfiguration(const QVariantMap &bundleInfo)
{
    UpdateConfiguration configuration;
    configuration.feedAddress = trimmedText(bundleInfo, UpdateConfiguration::feedAddressKey);
    configuration.publicSigningKey = trimmedText(bundleInfo, UpdateConfiguration::publicSigningKeyKey);
    configuration.isValid = isUsable(configuration.feedAddress, UpdateConfiguration::placeholderFeedAddress)
                            && isUsable(configuration.publicSigningKey, UpdateConfiguration::placeholderPublicSigningKey);
    return configuration;
}

bool AppUpdater::canCheckForUpdates() const
{
    return canCheckForUpdates_;
}

bool AppUpdater::isConfigured() const
{
    return isConfigured_;
}

UpdaterController *AppUpdater::updaterController() const
{
    return updaterController_;
}

void AppUpdater::checkForUpdates()
{
    if (updaterController_)
        updaterController_->checkForUpdates();
}

void AppUpdater::canCheckDidChange()
{
    // Published from the event loop, and only while the hook still exists.
    QTimer::singleShot(0, this, &AppUpdater::publishCanCheck);
}

void AppUpdater::publishCanCheck()
{
    // Reached only by way of canCheckDidChange(), which runs only once the controller exists, so
    // no null test is needed.
    const bool canCheck = updaterController_->canCheckForUpdates();
    // A burst of changes queues several calls; those that find the cached value still correct emit
    // nothing.
    if (canCheck == canCheckForUpdates_)
        return;
    canCheckForUpdates_ = canCheck;
    emit canCheckForUpdatesChanged();
}
