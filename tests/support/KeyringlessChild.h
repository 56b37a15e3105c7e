#pragma once

#include <QString>

// Runs tests again in a child process of this test program that has no
// Secret Service: its session bus address leads nowhere.
struct KeyringlessChild {
    // True inside such a child.
    static bool isCurrentProcess();
    // Runs the tests `gtestFilter` selects in a child whose home is `home`
    // (an empty folder); returns its exit code and appends its output to
    // `output`.
    static int run(const QString &gtestFilter, const QString &home, QString &output);
};
