#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which they build on.
#include <io.h>
#include <shellapi.h>

#include "console.h"

namespace rnxmark::console {
namespace {

stop_flag stop_seen{false};
stop_flag stop_finished{false};

BOOL WINAPI on_console_event(DWORD event) {
    // A repeated one is taken as well, so that it cannot cut short the
    // cleanup the first has started.
    stop_seen.store(true);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Windows ends the program when this returns: give the run the few
        // seconds it is allowed to stop and clean up.
        for (int waited = 0; waited < 45 && !stop_finished.load(); ++waited) Sleep(100);
    }
    return TRUE;
}

struct finished_on_exit {
    ~finished_on_exit() { stop_finished.store(true); }
} mark_finished;

}  // namespace

bool is_terminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
        utf8.resize(utf8.size() - 1);  // the terminating zero
        arguments.push_back(std::move(utf8));
    }
    LocalFree(wide);
    return arguments;
}

void catch_stop_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

const stop_flag& stop_request() { return stop_seen; }

bool interrupted() { return stop_seen.load(std::memory_order_relaxed); }

int stopped_exit_code() { return 130; }  // as a shell reports Ctrl-C

}  // namespace rnxmark::console
