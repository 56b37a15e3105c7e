#pragma once

#include "WholeBenchmarkTable.h"

#include "support/ClientOptionFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <string>
#include <vector>

// What the benchmarks that race a program of ours against the server's
// command-line client share.

// The client reading the whole benchmark table: batch mode, rows streamed.
inline std::vector<std::string> clientSelectAllCommand(const ClientOptionFile &options)
{
    return {"mariadb", options.argument().toStdString(), "--batch",  "--quick", "--skip-ssl",
            "-e",      selectAllOfBenchmarkTable().toStdString()};
}

// A program built next to this one.
inline std::string siblingProgram(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name).toStdString();
}
