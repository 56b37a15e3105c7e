/*
 * Starts the build on Qt's global thread pool and reuses its result only while the session's
 * backslash escaping matches what was expected.
 */
#include "viewmodel/WriteBuiltAhead.h"

#include <QtConcurrent/QtConcurrentRun>

DatabaseService::WriteBuilder writeBuiltAhead(const DatabaseService::WriteBuilder &build, const SQLQuoting &expected)
{
    QFuture<QByteArray> built = QtConcurrent::run(build, expected);
    return [build, expected, built](const SQLQuoting &quoting) {
        if (quoting.noBackslashEscapes() != expected.noBackslashEscapes())
            return build(quoting);
        return built.result();
    };
}
