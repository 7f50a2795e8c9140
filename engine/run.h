// One run: from the operator's settings to the backup and the output file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run_error.h"
#include "run_log.h"

namespace rnxmark {

struct run_settings {
    std::string log_file;         // the input's path as UTF-8 text
    std::int64_t offset = 0;      // milliseconds
    bool duplicate = false;
    std::int64_t offset2 = 250;   // milliseconds, for the duplicates
};

// What the window's path box holds until a file is chosen.
inline constexpr std::string_view path_placeholder = "please select RINEX file";

enum class run_outcome {
    written,    // backup and output written
    no_file,    // no path given: warned, nothing written
    no_events,  // no valid time mark: warned, only the backup written
};

// The path box's text with every line break removed; nothing else trimmed.
std::string log_file_from_text(std::string_view text);

struct run_options {
    // Let the second read copy the input's lines as they stand when their
    // ends are the platform's own; off, it always rewrites them line by
    // line. Both give the same bytes.
    bool copy_through_kernel = true;
    // When given, told whether the second read did copy.
    bool* copied = nullptr;
    // When given and set (by a signal handler, say), the run stops soon,
    // as at a refresh point that asks it to.
    const stop_flag* stop = nullptr;
};

// Everything from checking the path on: backup, both reads, header notes, the
// three passes and the output, reporting through `log`. A failure throws
// run_error with the file and the reason, and leaves no partial file.
run_outcome run(const run_settings& settings, run_log& log, const run_options& options = {});

}  // namespace rnxmark
