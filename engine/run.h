// One run: from the operator's settings to the backup and the output file.
//
// A run reads its input in two main reads and never holds it whole. The
// three passes over the time marks (time_marks.h) are carried out by them:
//   the first read (first_read.h) checks the encoding, runs passes 1 and 2
//     on each mark as it comes by, and decides every mark's place, so that
//     it returns the shifted marks placed and in the order they go back;
//     a mark that goes back before the epochs it remembers (a far offset)
//     is placed by reading the epochs once more (mark_placement.h);
//   the second read (second_read.h) is pass 3: it writes the output with
//     the notes and the marks put in and the dropped lines left out.
// A message that names a line number counts the lines by reading the file
// again up to it (line_numbers.h). The backup is copied beside the reads,
// on a thread of its own. A file without marks of its own may take them
// from its drone's image log (image_log_marks.h), which is read and checked
// before the backup starts. run_core.h holds the run from the input's bytes
// on; this file the input file, the checks and the files written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "run_error.h"
#include "run_log.h"
#include "run_settings.h"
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

// Everything from the path on: backup, both reads, header notes, the three
// passes and the output, reporting through `log`. A failure throws run_error
// with the file and the reason, and leaves no partial file.
run_outcome run(const run_settings& settings, run_log& log, const run_options& options = {});

enum class check_outcome {
    agrees,     // the marks look whole
    disagrees,  // marks look lost or triggered twice, or marks and photos disagree
    no_events,  // no valid time mark: warned
};

// The run's first read and everything it reports, without writing anything:
// the same refusals, the same log up to the marks' counts, the same
// findings. Fails as run does.
check_outcome check(const run_settings& settings, run_log& log, const run_options& options = {});

}  // namespace rnxmark
