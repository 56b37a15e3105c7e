#pragma once

#include <cstdio>
#include <exception>

// The main of a benchmark program: the application object it needs, then
// its body; an exception is printed as "WHAT failed: why" and ends the
// program with status 1.
template <typename Application, typename Body>
int runBenchmark(int &argc, char **argv, const char *what, Body body)
{
    Application app(argc, argv);
    try {
        return body();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s failed: %s\n", what, error.what());
        return 1;
    }
}
