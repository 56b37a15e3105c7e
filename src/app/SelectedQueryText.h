#pragma once

#include <QString>

class AppViewModel;

// The text of the view model's selected query tab, or the empty text when no
// query tab is selected.
QString selectedQueryText(const AppViewModel &vm);
