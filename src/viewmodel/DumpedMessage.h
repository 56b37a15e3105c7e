#pragma once

#include "model/DatabaseDumpObject.h"

#include <QList>
#include <QString>

// The status of a finished dump: "Dumped ", what was dumped (the database
// when it was dumped whole, else the objects by name), " to " and the
// file's name.
QString dumpedMessage(const QString &database, const QList<DatabaseDumpObject> &objects, bool wholeDatabase,
                      const QString &outputPath);
