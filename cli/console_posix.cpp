#include <unistd.h>

#include <csignal>

#include "console.h"
#include "files/stop_signals_posix.h"

namespace rnxmark::console {
namespace {

stop_flag stop_seen{false};
volatile std::sig_atomic_t stop_signal = 0;

// Only the first one counts; the handler stays, so that a repeated one
// cannot cut short the cleanup the first has started.
extern "C" void on_stop_signal(int signal) {
    if (stop_seen.load(std::memory_order_relaxed)) return;
    stop_signal = signal;
    stop_seen.store(true, std::memory_order_relaxed);
}

}  // namespace

bool is_terminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

platform::native_file file_of(std::FILE* stream) { return ::fileno(stream); }

void write(std::FILE* stream, std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stream); }

// Back to the line's start, and clear it to its end.
void rewrite_line(std::FILE* stream, std::string_view, std::string_view text) {
    std::fputs("\r\033[K", stream);
    write(stream, text);
}

bool asks_for_help(std::string_view) { return false; }

std::vector<std::string> utf8_arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void catch_stop_signals() {
    platform::catch_stop_signals(on_stop_signal);
    std::signal(SIGXFSZ, SIG_IGN);
}

const stop_flag& stop_request() { return stop_seen; }

bool interrupted() { return stop_seen.load(std::memory_order_relaxed); }

int stopped_exit_code() { return 128 + (stop_signal != 0 ? static_cast<int>(stop_signal) : SIGINT); }

}  // namespace rnxmark::console
