// The second read carries out pass 3: the output is the input with the
// header notes and the marks put in and the dropped lines left out, all
// where the first read decided. It copies the lines as they stand when
// their ends are already the platform's, and otherwise rewrites each line
// end; that is the only difference between the two ways.
#pragma once

#include <string>
#include <vector>

#include "files/byte_sink.h"
#include "files/byte_source.h"
#include "rinex/first_read.h"
#include "rinex/merge_stretch.h"
#include "run_log.h"
#include "stop_request.h"

namespace rnxmark {

// Pass 3: writes the input to `out` with the plan's notes and marks put in,
// reporting each mark's progress; fails where the plan says the merge does.
// Everything is handed to `out` when it returns.
void merge_time_marks(const merge_input& what, byte_moving way, byte_sink& out, run_log& log, stop_request stop);

// The output's line that plan.marks[mark] is written on, with `notes` header
// notes, as merge_time_marks lays the output out. It reads the input again,
// so it is for messages only.
std::uint64_t output_line_of_mark(const byte_source& input, const output_plan& plan, std::size_t notes,
                                  std::size_t mark);

}  // namespace rnxmark
