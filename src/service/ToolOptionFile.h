#pragma once

#include <QString>

#include <memory>

// A private option file that hands the password to mysqldump or mysql: never
// on the command line (visible in ps) nor in MYSQL_PWD (visible in
// /proc/PID/environ and inherited). It lives in memory only (a memfd, 0600),
// so a crash leaves no file with the password behind; the tool opens it as
// /dev/fd/N through a descriptor that only the tools this object is handed to
// inherit. It can be read again for every launch. As the only option file the
// tool reads (--defaults-file), it also keeps the user's own option files from
// changing what the command does.
class ToolOptionFile {
public:
    // Null when the file cannot be made; error then says why.
    static std::unique_ptr<ToolOptionFile> create(const QString &password, QString *error);
    ~ToolOptionFile();
    ToolOptionFile(const ToolOptionFile &) = delete;
    ToolOptionFile &operator=(const ToolOptionFile &) = delete;

    // The tool's first argument.
    QString argument() const;
    // The descriptor argument() names, for the tool to inherit
    // (ChildProcess::prepare).
    int descriptor() const { return descriptor_; }

    // A value in option-file syntax: double-quoted, with the escapes the
    // client library undoes.
    static QString quotedValue(const QString &value);

private:
    explicit ToolOptionFile(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};
