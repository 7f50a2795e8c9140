// How a run that cannot go on tells its caller: the file and the reason.
#pragma once

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rnxmark {

struct run_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The caller asked the run to stop, at a refresh point or by its stop flag.
struct run_stopped : run_error {
    run_stopped() : run_error("stopped before the end") {}
};

// A path as messages show it: in double quotes, so that a blank at either
// end can be seen.
std::string quoted(const std::filesystem::path& path);

run_error cannot_read(const std::filesystem::path& path, std::string_view reason);
run_error cannot_write(const std::filesystem::path& path, std::string_view reason);

// Set from a signal handler or another thread; the run stops at its next
// check, cleaning up as after any failure.
using stop_flag = std::atomic<bool>;
static_assert(stop_flag::is_always_lock_free, "a stop flag must be safe to set from a signal handler");

inline void stop_if_asked(const stop_flag* stop) {
    if (stop && stop->load(std::memory_order_relaxed)) throw run_stopped();
}

}  // namespace rnxmark
