/*
 * Answers a check for updates with a message box and refuses further checks while that box exists.
 * Opening it turns the can-check state off, its destruction turns the state on again, and a signal
 * goes out when the state really changes.
 */
#include "app/UpdaterController.h"

#include <QMessageBox>

UpdaterController::UpdaterController(QObject *parent)
    : QObject(parent)
{
}

bool UpdaterController::canCheckForUpdates() const
{
    return canCheckForUpdates_;
}

void UpdaterController::checkForUpdates()
{
    if (!canCheckForUpdates_)
        return;
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Check for Updates"),
                                QStringLiteral("SQL Vexel does not download updates by itself."),
                                QMessageBox::Ok);
    box->setInformativeText(QStringLiteral("New versions are installed through your system's package manager."));
    // Deletion on close is what emits destroyed and so enables the next check; a box that was
    // merely hidden would leave checks disabled.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // One check at a time, as long as its window is open.
    setCanCheckForUpdates(false);
    QObject::connect(box, &QObject::destroyed, this, [this] { setCanCheckForUpdates(true); });
    box->show();
}

void UpdaterController::setCanCheckForUpdates(bool canCheck)
{
    if (canCheck == canCheckForUpdates_)
        return;
    canCheckForUpdates_ = canCheck;
    emit canCheckForUpdatesChanged();
}
