#pragma once

#include "model/Preferences.h"

#include <QTemporaryDir>

#include <memory>

// A Preferences object on a file in a temporary config folder that goes away
// with the fixture. reopen() drops the object and reads the same file anew,
// as a restart of the program would.
class TempPreferences {
public:
    TempPreferences();

    Preferences &preferences();
    QString filePath() const;
    QString folderPath() const;
    Preferences &reopen();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<Preferences> m_preferences;
};
