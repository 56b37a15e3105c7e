#pragma once

#include <QString>

class AppViewModel;

// The text of the view model's selected query tab (the first tab when the
// selected id matches none), or the empty text when there are no query tabs.
QString selectedQueryText(const AppViewModel &vm);
