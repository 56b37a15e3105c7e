/*
 * Passes a text through PrivateSaveFile and turns a failed step into a FileWriteError carrying the
 * bare file name.
 */
#include "model/PrivateTextFile.h"

#include "model/FileWriteError.h"
#include "model/PrivateSaveFile.h"

#include <QFileInfo>

void writePrivateTextFile(const QString &path, const QString &text)
{
    const QString name = QFileInfo(path).fileName();
    PrivateSaveFile file(path);
    if (!file.open())
        throw FileWriteError{name, file.errorString()};
    const QByteArray bytes = text.toUtf8();
    // A short write skips commit(), which leaves the destination untouched.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileWriteError{name, file.errorString()};
}
