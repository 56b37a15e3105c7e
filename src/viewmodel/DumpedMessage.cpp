/*
 * Words the status shown after a dump, naming the output file without its folder.
 */
#include "viewmodel/DumpedMessage.h"

#include <QFileInfo>
#include <QStringList>

QString dumpedMessage(const QString &database, const QList<DatabaseDumpObject> &objects, bool wholeDatabase,
                      const QString &outputPath)
{
    QStringList names;
    for (const DatabaseDumpObject &object : objects)
        names.append(object.name);
    // Both texts go into one arg call, so a "%2" inside a database or object name isn't taken for
    // the second placeholder.
    return QStringLiteral("Dumped %1 to %2")
        .arg(wholeDatabase ? database : names.join(QStringLiteral(", ")), QFileInfo(outputPath).fileName());
}
