#include "service/ToolOptionFile.h"

#include <QDir>

std::unique_ptr<ToolOptionFile> ToolOptionFile::create(const QString &password, QString *error)
{
    std::unique_ptr<ToolOptionFile> optionFile(new ToolOptionFile);
    QTemporaryFile &file = optionFile->file_;
    file.setFileTemplate(QDir(QDir::tempPath()).filePath(QStringLiteral("sqlvexel-XXXXXX.cnf")));
    // QTemporaryFile creates the file 0600 already; stated so it never widens.
    if (!file.open() || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("Could not write the option file for the client tool: ") + file.errorString();
        return nullptr;
    }
    const QByteArray contents = "[client]\npassword=" + quotedValue(password).toUtf8() + "\n";
    if (file.write(contents) != contents.size() || !file.flush()) {
        *error = QStringLiteral("Could not write the option file for the client tool: ") + file.errorString();
        return nullptr;
    }
    file.close();
    return optionFile;
}

QString ToolOptionFile::argument() const
{
    return QStringLiteral("--defaults-file=") + file_.fileName();
}

QString ToolOptionFile::quotedValue(const QString &value)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': quoted += QStringLiteral("\\\\"); break;
        case '"': quoted += QStringLiteral("\\\""); break;
        case '\n': quoted += QStringLiteral("\\n"); break;
        case '\r': quoted += QStringLiteral("\\r"); break;
        case '\t': quoted += QStringLiteral("\\t"); break;
        case '\b': quoted += QStringLiteral("\\b"); break;
        default: quoted += c;
        }
    }
    return quoted + QLatin1Char('"');
}
