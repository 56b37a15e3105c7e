#pragma once

#include "model/DatabaseDumpProgress.h"

#include <QString>

// What the sidebar's dump progress sheet shows: the latest report and the
// name of the file being written, which identifies the sheet.
struct SidebarDumpProgress {
    DatabaseDumpProgress progress;
    QString outputName;

    const QString &id() const { return outputName; }
};
