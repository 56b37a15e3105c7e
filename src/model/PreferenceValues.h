#pragma once

#include <QString>

class Preferences;

// Typed reads of preference keys: an absent key, or a value of another kind,
// gives the caller's own default.
class PreferenceValues {
public:
    static qint64 integer(const Preferences &preferences, const QString &key, qint64 fallback);
    static double number(const Preferences &preferences, const QString &key, double fallback);
    static bool boolean(const Preferences &preferences, const QString &key, bool fallback);
};
