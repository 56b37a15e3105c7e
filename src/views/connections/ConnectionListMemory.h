#pragma once

#include "model/SavedConnection.h"

#include <QObject>

#include <optional>

class AppViewModel;

// What a tab's connection screen showed when the window turned to another
// tab: the screen is built again on return and takes these back, so the
// selected saved connection and the draft in the editor stay as they were.
// Kept with the tab's view model (a child of it). Main thread only.
class ConnectionListMemory : public QObject {
    Q_OBJECT

public:
    // The memory kept with vm, made on first use.
    static ConnectionListMemory &of(AppViewModel &vm);
    // The memory kept with vm; none while nothing was kept.
    static const ConnectionListMemory *find(const AppViewModel &vm);

    std::optional<SavedConnection> selected;
    SavedConnection draft;

private:
    explicit ConnectionListMemory(AppViewModel &vm);
};
