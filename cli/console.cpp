/*
 * Asks the platform about terminals, arguments and Ctrl-C. The handler and interrupted() share one
 * flag, which stays 0 until catch_interrupt() has installed the handler and is never cleared once
 * set.
 */
#include "console.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it builds on.
#include <io.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace rnxmark::console {
namespace {

volatile std::sig_atomic_t interrupt_seen = 0;

extern "C" void on_interrupt(int signal) {
    interrupt_seen = 1;
    // Back to the default action, so a second Ctrl-C ends the program at once.
    std::signal(signal, SIG_DFL);
}

}  // namespace

bool is_terminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        std::vector<std::string> arguments;
        for (int i = 0; i < count; ++i) {
            // The length -1 makes the size include the terminating zero: "ab" gives 3, cut to 2
            // below. A failed conversion gives 0, and the argument becomes an empty string,
            // keeping its place.
            const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string utf8(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
            utf8.resize(utf8.size() - 1);  // the terminating zero
            arguments.push_back(std::move(utf8));
        }
        LocalFree(wide);
        return arguments;
    }
#endif
    // Also reached on Windows when the wide command line could not be split.
    return std::vector<std::string>(argv, argv + argc);
}

void catch_interrupt() { std::signal(SIGINT, on_interrupt); }

bool interrupted() { return interrupt_seen != 0; }

}  // namespace rnxmark::console
