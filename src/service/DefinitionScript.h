#pragma once

#include "model/DatabaseObjectDefinition.h"

#include <QString>

// The definition as a script that re-creates the object under its own
// sql_mode, for a file or a query tab: it reads as UTF-8 (SET NAMES
// utf8mb4), keeps the session's mode, sets the object's, runs the CREATE under a delimiter the text does not hold (its
// body may hold ";"), and puts the session's mode back. The mysql client
// and the app's query tab both read it.
QString definitionScript(const DatabaseObjectDefinition &definition);
