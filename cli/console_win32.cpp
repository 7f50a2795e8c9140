#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which they build on.
#include <io.h>
#include <shellapi.h>

#include <algorithm>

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

// The console the stream writes to, or null for a file, a pipe or the NUL
// device (which _isatty takes for a terminal).
HANDLE console_of(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

// Characters as the console counts them for the text's width.
std::size_t characters(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

bool is_terminal(std::FILE* stream) { return console_of(stream) != nullptr; }

platform::native_file file_of(std::FILE* stream) { return _get_osfhandle(_fileno(stream)); }

void write(std::FILE* stream, std::string_view utf8) {
    const HANDLE console = console_of(stream);
    if (!console) {
        std::fwrite(utf8.data(), 1, utf8.size(), stream);
        return;
    }
    std::fflush(stream);  // what went through the stream so far comes first
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0) return;
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    DWORD written = 0;
    WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The old console host shows escape sequences as glyphs unless a mode that
// it may refuse is switched on, so the line is written over from its start
// and blanks cover what is left of a longer one; every console host does
// carriage returns.
void rewrite_line(std::FILE* stream, std::string_view previous, std::string_view text) {
    const std::size_t shown = characters(previous), now = characters(text);
    std::string line(1, '\r');
    line.append(text);
    if (shown > now) line.append(shown - now, ' ').append(1, '\r').append(text);
    write(stream, line);
}

bool asks_for_help(std::string_view argument) { return argument == "/?"; }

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
