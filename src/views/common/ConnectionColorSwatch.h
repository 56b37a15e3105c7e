#pragma once

#include "model/SavedConnection.h"

#include <QColor>
#include <QString>

// The colour that stands for a connection's colour tag wherever a connection's
// colour is shown (the saved-connection list, the editor, the tab strip).
struct ConnectionColorSwatch {
    // The swatch as "#RRGGBB" text.
    static QString hexText(SavedConnection::ConnectionColor tag);
    static QColor color(SavedConnection::ConnectionColor tag);
    // The tag's raw value with its first letter capitalised ("Blue").
    static QString title(SavedConnection::ConnectionColor tag);
};
