/*
 * Runs the merge over the whole input in one go, and works out afterwards which output line a mark
 * landed on.
 */
#include "rinex/second_read.h"

#include <algorithm>

#include "rinex/line_numbers.h"
#include "rinex/merge_stretch.h"

namespace rnxmark {

void merge_time_marks(const merge_input& what, byte_moving way, byte_sink& sink, run_log& log, stop_request stop) {
    output_lines out(sink);
    byte_mover bytes(what.input, what.plan, way, out, stop);
    marks_written progress(what.plan.marks.size(), log);
    std::size_t done = 0;
    // One stretch from byte 0 to the end; the callback counts each mark as it is written.
    merge_stretch(what, 0, what.plan.size, bytes, out, [&] { progress.tell(++done); });
    out.flush();
}

std::uint64_t output_line_of_mark(const byte_source& input, const output_plan& plan, std::size_t notes,
                                  std::size_t mark) {
    const std::uint64_t place = plan.marks[mark].place;
    const auto dropped_before = std::lower_bound(plan.drops.begin(), plan.drops.end(), place,
                                                 [](const byte_range& d, std::uint64_t at) { return d.begin < at; }) -
                                plan.drops.begin();
    // Every mark before it in the list goes at or before its place.
    return line_number_at(input, place) + (plan.notes_at <= place ? notes : 0) + mark -
           static_cast<std::uint64_t>(dropped_before);
}

}  // namespace rnxmark
