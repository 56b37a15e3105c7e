#pragma once

#include <QString>
#include <QTemporaryFile>

#include <memory>

// A private option file that hands the password to mysqldump or mysql: never
// on the command line (visible in ps) nor in MYSQL_PWD (visible in
// /proc/PID/environ and inherited). The file is 0600 and removed when this
// object goes away, which the owner does once the tool has ended. As the only
// option file the tool reads (--defaults-file), it also keeps the user's own
// option files from changing what the command does.
class ToolOptionFile {
public:
    // Null when the file cannot be written; error then says why.
    static std::unique_ptr<ToolOptionFile> create(const QString &password, QString *error);

    // The tool's first argument.
    QString argument() const;

    // A value in option-file syntax: double-quoted, with the escapes the
    // client library undoes.
    static QString quotedValue(const QString &value);

private:
    ToolOptionFile() = default;
    QTemporaryFile file_;
};
