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

#include <string>
#include <string_view>

#include "run_error.h"
#include "run_log.h"
#include "run_options.h"
#include "run_settings.h"
#include "stop_request.h"

namespace rnxmark {

// Everything from the path on: backup, both reads, header notes, the three
// passes and the output, reporting through `log`. A failure throws run_error
// with the file and the reason, and leaves no partial file.
run_outcome run(const run_settings& settings, run_log& log, const run_options& options = {});


// The run's first read and everything it reports, without writing anything:
// the same refusals, the same log up to the marks' counts, the same
// findings. Fails as run does.
check_outcome check(const run_settings& settings, run_log& log, const run_options& options = {});

}  // namespace rnxmark
