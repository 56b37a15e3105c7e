#include "model/PrivateTextFile.h"

#include "model/FileWriteError.h"

#include <QFileInfo>
#include <QSaveFile>

void writePrivateTextFile(const QString &path, const QString &text)
{
    const QString name = QFileInfo(path).fileName();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw FileWriteError{name, file.errorString()};
    const QByteArray bytes = text.toUtf8();
    // The flush writes what is still buffered; a commit after a failed one
    // would put a cut file in the destination's place.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw FileWriteError{name, file.errorString()};
}
