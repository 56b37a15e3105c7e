#pragma once

#include "model/QueryExportFormat.h"
#include "views/common/ExportContentType.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

// Asks for the file an export writes, in a window-modal save dialog over
// parent that proposes the name, offers the format's type, creates folders
// and asks before replacing a file. Awaited without a nested event loop;
// none when the user cancelled (or the parent went away).
QCoro::Task<std::optional<QString>> chooseExportFile(QPointer<QWidget> parent, QString proposedName,
                                                     QueryExportFormat format);
// The same dialog, titled `title`, for files of one type: nameFilter
// ("SQL files (*.sql)") and the suffix a name without one gets.
QCoro::Task<std::optional<QString>> chooseSaveFile(QPointer<QWidget> parent, QString title, QString proposedName,
                                                   QString nameFilter, QString suffix);
