/*
 * Owns one view model and derives the tab's caption from it on request. The caption isn't cached:
 * changed() only tells listeners to ask again, and title() then hands the current values to the
 * static overload that holds the naming rules.
 */
#include "app/WorkspaceTab.h"

#include "viewmodel/AppViewModel.h"

WorkspaceTab::WorkspaceTab(QString fallbackTitle, std::unique_ptr<AppViewModel> vm)
    : id_(QUuid::createUuid())
    , fallbackTitle_(std::move(fallbackTitle))
    , vm_(std::move(vm))
{
    // The braced list compiles only while the four signals share one member function type.
    for (auto signal : {&AppViewModel::isConnectedChanged, &AppViewModel::selectedDatabaseChanged,
                        &AppViewModel::currentConnectionConfigChanged, &AppViewModel::connectedHostChanged})
        QObject::connect(vm_.get(), signal, this, &WorkspaceTab::changed);
}

// Defined here because unique_ptr needs the complete AppViewModel to delete it, and the header
// only declares it.
WorkspaceTab::~WorkspaceTab() = default;

const QUuid &WorkspaceTab::id() const
{
    return id_;
}

const QString &WorkspaceTab::fallbackTitle() const
{
    return fallbackTitle_;
}

AppViewModel &WorkspaceTab::vm() const
{
    return *vm_;
}

QString WorkspaceTab::title() const
{
    const auto &config = vm_->currentConnectionConfig();
    return title(vm_->selectedDatabase(), config ? std::optional<QString>(config->name) : std::nullopt,
                 vm_->connectedHost(), fallbackTitle_);
}

QString WorkspaceTab::title(const std::optional<QString> &selectedDatabase, const std::optional<QString> &connectionName,
                            const QString &connectedHost, const QString &fallbackTitle)
{
    // A name of blanks trims to empty and so counts as no name.
    const QString name = connectionName ? connectionName->trimmed() : QString();
    if (selectedDatabase && !selectedDatabase->isEmpty()) {
        // Connection "shop" with database "shop" gives a single "shop".
        if (name.isEmpty() || name == *selectedDatabase)
            return *selectedDatabase;
        return name + QStringLiteral(" \u00B7 ") + *selectedDatabase;
    }
    if (!name.isEmpty())
        return name;
    if (!connectedHost.isEmpty())
        return connectedHost;
    return fallbackTitle;
}
