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
// For a run that ran out of memory (std::bad_alloc): what it holds in
// memory, growing with the file, is its time marks.
run_error not_enough_memory(const std::filesystem::path& path);

// Set from a signal handler or another thread; the run stops at its next
// check, cleaning up as after any failure.
using stop_flag = std::atomic<bool>;
static_assert(stop_flag::is_always_lock_free, "a stop flag must be safe to set from a signal handler");

// What asks a part of a run to stop: either of two flags (the caller's, and
// one of the run's own), where given.
class stop_request {
public:
    stop_request(const stop_flag* first = nullptr, const stop_flag* second = nullptr)
        : first_(first), second_(second) {}

    bool asked() const { return is_set(first_) || is_set(second_); }
    // Throws run_stopped when asked.
    void check() const {
        if (asked()) throw run_stopped();
    }

private:
    static bool is_set(const stop_flag* f) { return f && f->load(std::memory_order_relaxed); }

    const stop_flag* first_;
    const stop_flag* second_;
};

}  // namespace rnxmark
