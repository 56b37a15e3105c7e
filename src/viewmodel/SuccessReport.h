#pragma once

#include <QString>

class AppViewModel;

// Ends an action that succeeded: its note on the status line, and no error
// left of an earlier try, which no longer applies.
void reportSuccess(AppViewModel &vm, QString status);
