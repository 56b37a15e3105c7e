#pragma once

#include <chrono>

// A runner's clock from the start of its main. The app's user works in a
// running app: the dynamic loading of a Qt process before main and its
// teardown at the end are paid once a session, not per action, so a runner
// reports what its user waits for from here.
class MainClock {
public:
    static void start() { origin() = std::chrono::steady_clock::now(); }
    static long long elapsedMicroseconds()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - origin())
            .count();
    }

private:
    static std::chrono::steady_clock::time_point &origin()
    {
        static std::chrono::steady_clock::time_point point;
        return point;
    }
};
