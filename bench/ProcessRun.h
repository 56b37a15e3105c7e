#pragma once

#include "BenchMain.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

// One program run to its end as a fresh process, its wall time and its peak
// resident memory as the kernel counted them (wait4).
struct ProcessRun {
    double seconds = 0;
    qint64 peakBytes = 0;
};

// Runs a program with its standard output going to outputPath (created 0600),
// and its error output to errorPath when one is given.
inline ProcessRun runProcess(const std::vector<std::string> &arguments, const QString &outputPath,
                             const QString &errorPath = {})
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray output = QFile::encodeName(outputPath);
    posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const QByteArray errors = QFile::encodeName(errorPath);
    if (!errorPath.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("lost " + arguments[0]);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed");
    return {elapsed.count(), qint64(usage.ru_maxrss) * 1024};
}

// The median, the mean of the middle two for an even count.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The "name value" lines a runner process printed into path, by name; throws
// unless every one of keys is there.
inline QHash<QByteArray, qint64> runnerReport(const QString &path, const std::string &runner,
                                              std::initializer_list<const char *> keys)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(runner + " left no report");
    QHash<QByteArray, qint64> report;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            report.insert(fields[0], fields[1].toLongLong());
    }
    for (const char *key : keys) {
        if (!report.contains(key))
            throw std::runtime_error(runner + " did not report " + key);
    }
    return report;
}

// The main of a benchmark that compares whole rounds with a tool: the first
// argument asks for more rounds (at least 15), a failure is printed and ends
// the program with status 1.
inline int runRoundsBenchmark(int argc, char **argv, const char *name, int defaultRounds, int (*benchmark)(int rounds))
{
    const std::string what = std::string(name) + " benchmark";
    return runBenchmark<QCoreApplication>(argc, argv, what.c_str(), [&] {
        const int rounds = argc > 1 ? std::max(15, QByteArray(argv[1]).toInt()) : defaultRounds;
        return benchmark(rounds);
    });
}
