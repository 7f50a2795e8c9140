// How a run is asked to stop early, from a signal handler, another thread
// or a failure beside it: a flag it looks at between blocks, which ends it
// as any failure does (run_stopped), cleaning up after it.
#pragma once

#include <atomic>
#include <stdexcept>

#include "run_error.h"

namespace rnxmark {

// Set from a signal handler or another thread; the run stops at its next
// check, cleaning up as after any failure.
using stop_flag = std::atomic<bool>;
static_assert(stop_flag::is_always_lock_free, "a stop flag must be safe to set from a signal handler");

// What asks a part of a run to stop: any of its flags (the caller's, and
// the run's own), where given.
class stop_request {
public:
    stop_request(const stop_flag* first = nullptr, const stop_flag* second = nullptr,
                 const stop_flag* third = nullptr)
        : first_(first), second_(second), third_(third) {}

    // The same, and also when `more` is set.
    stop_request and_when(const stop_flag* more) const {
        if (third_) throw std::logic_error("a stop request holds three flags at most");
        return stop_request(first_, second_, more);
    }

    bool asked() const { return is_set(first_) || is_set(second_) || is_set(third_); }
    // Throws run_stopped when asked.
    void check() const {
        if (asked()) throw run_stopped();
    }

private:
    static bool is_set(const stop_flag* f) { return f && f->load(std::memory_order_relaxed); }

    const stop_flag* first_;
    const stop_flag* second_;
    const stop_flag* third_;
};

}  // namespace rnxmark
