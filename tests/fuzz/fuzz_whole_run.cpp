// A whole run on arbitrary bytes, in memory: it finishes or fails with a
// message, never crashes; copying the lines as they stand (after the first
// read, or behind it) and rewriting them line by line give the same bytes,
// and those the plain in-memory passes give.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "memory_bytes.h"
#include "files/platform.h"
#include "reference_passes.h"
#include "rinex/first_epoch.h"
#include "run.h"

namespace {

// The output's bytes, or the error; `written` says which.
// `trail_margin_ms`: negative, the output is written after the first read.
std::string one_run(const std::string& input, const rnxmark::run_settings& s, bool copy, bool& written,
                    std::int64_t trail_margin_ms = -1) {
    rnxmark::silent_log log;
    rnxmark::run_options options{copy};
    options.trail_from = trail_margin_ms < 0 ? UINT64_MAX : 0;
    options.trail_margin_ms = trail_margin_ms;
    const rnxmark::testing::memory_run run = rnxmark::testing::run_in_memory(input, s, log, options);
    written = run.outcome == rnxmark::run_outcome::written;
    if (!run.outcome) return run.error;
    return written ? run.output : "none";
}

}  // namespace

// Both runs of an input must write the same header notes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SOURCE_DATE_EPOCH", "1780300800", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    rnxmark::run_settings s;
    s.shift.offset = static_cast<std::int8_t>(data[0]) * 37;
    if (data[1] & 1) s.shift.duplicate = static_cast<std::int8_t>(data[1]) * 53;
    const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
    // The first epoch a run from a file judges the offsets by, read from
    // the start whatever the bytes: it must neither crash nor overflow.
    if (const auto first = rnxmark::first_epoch_time(rnxmark::testing::memory_source(input)))
        (void)rnxmark::offsets_refusal_at(*first, s.shift);
    bool written = false;
    const std::string copied = one_run(input, s, true, written);
    const std::string rewritten = one_run(input, s, false, written);
    if (copied != rewritten) {
        std::fprintf(stderr, "copying gave:\n%s\nrewriting gave:\n%s\n", copied.c_str(), rewritten.c_str());
        std::abort();
    }
    bool written_behind = false;
    const std::string behind = one_run(input, s, true, written_behind, (data[0] & 0x0F) * 250);
    if (behind != copied) {
        std::fprintf(stderr, "copying after the read gave:\n%s\nbehind it:\n%s\n", copied.c_str(), behind.c_str());
        std::abort();
    }
    // What was written is what the passes written plainly give.
    if (!written) return 0;
    const rnxmark::testing::reference_result expected =
        rnxmark::testing::reference_run(input, s, std::string(rnxmark::platform::native_line_end()));
    if (expected.failed || expected.outcome != rnxmark::run_outcome::written || copied != expected.output) {
        std::fprintf(stderr, "the run gave:\n%s\nthe passes give:\n%s\n", copied.c_str(), expected.output.c_str());
        std::abort();
    }
    return 0;
}
