// What the programs that drive a window or an installer from outside share:
// each check printed as it is made, waits that end at a deadline, and the
// closing line "N passed, N failed" that the test runner reads.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace rnxmark::testing {

inline int checks_passed = 0;
inline int checks_failed = 0;

inline void check(bool ok, const std::string& what, const std::string& seen = {}) {
    ++(ok ? checks_passed : checks_failed);
    std::printf("%s: %s%s\n", ok ? "ok" : "FAILED", what.c_str(), ok || seen.empty() ? "" : (" (saw: " + seen + ")").c_str());
    std::fflush(stdout);
}

// Whether `done` came true within `limit`, asking every `poll`.
inline bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit,
                     std::chrono::milliseconds poll = std::chrono::milliseconds{50}) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

// Prints the closing line; the driver's exit code.
inline int checks_summary() {
    std::printf("%d passed, %d failed\n", checks_passed, checks_failed);
    return checks_failed == 0 ? 0 : 1;
}

}  // namespace rnxmark::testing
