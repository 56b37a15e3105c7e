/*
 * Keeps one Preferences object on a file in the fixture's folder.
 */
#include "support/TempPreferences.h"

TempPreferences::TempPreferences()
    : m_preferences(std::make_unique<Preferences>(filePath()))
{
}

Preferences &TempPreferences::preferences()
{
    return *m_preferences;
}

QString TempPreferences::filePath() const
{
    return m_folder.filePath(QStringLiteral("sqlvexel.prefs"));
}

QString TempPreferences::folderPath() const
{
    return m_folder.path();
}

Preferences &TempPreferences::reopen()
{
    // The old object is destroyed before the new one is made, so references handed out earlier
    // dangle.
    m_preferences.reset();
    m_preferences = std::make_unique<Preferences>(filePath());
    return *m_preferences;
}
