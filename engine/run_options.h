// What a run can be asked beyond the operator's settings, and how it can
// end: shared by the run from a file (run.h) and the run from bytes
// (run_core.h), so that neither has to include the other.
#pragma once

#include <cstdint>
#include <functional>

#include "stop_request.h"

namespace rnxmark {

struct photo_folder;
struct marks_report;

enum class run_outcome {
    written,    // backup and output written
    no_events,  // no valid time mark: warned, only the backup written
};

struct run_options {
    // Let the second read copy the input's lines as they stand when their
    // ends are the platform's own; off, it always rewrites them line by
    // line. Both give the same bytes.
    bool copy_through_kernel = true;
    // When given, told whether the second read did copy.
    bool* copied = nullptr;
    // Copying an input of at least this size, the output is written behind
    // the first read (trailing_output.h), taking marks read later to go back
    // no further than this before the latest epoch read (and the offsets);
    // tests lower both to try it on small files.
    std::uint64_t trail_from = std::uint64_t{16} << 20;
    std::int64_t trail_margin_ms = 10'000;
    // When given, told whether what was written behind the first read was
    // kept (the rest written after it) rather than written anew.
    bool* trailed = nullptr;
    // When given and set (by a signal handler, say), the run stops soon,
    // as at a refresh point that asks it to.
    const stop_flag* stop = nullptr;
    // For tests, to act at the moments that other processes could: called
    // once every check is made and before anything is written, and on the
    // backup's thread between its copy and its final check.
    std::function<void()> after_checks{};
    std::function<void()> backup_copied{};
    // When given, the valid marks are matched with these photos and the log
    // tells how they agree (photo_check.h).
    const photo_folder* photos = nullptr;
    // When given, filled with every mark of the input and, with photos,
    // their match, for the marks list.
    marks_report* report = nullptr;
};

enum class check_outcome {
    agrees,     // the marks look whole
    disagrees,  // marks look lost or triggered twice, or marks and photos disagree
    no_events,  // no valid time mark: warned
};

}  // namespace rnxmark
