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
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileWriteError{name, file.errorString()};
}
