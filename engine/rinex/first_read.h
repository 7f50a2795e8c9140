// The first read of the input: it checks the encoding, runs passes 1 and 2
// on each mark as it is found, and decides where every mark and the header
// notes go and which lines are left out, so that the second read only has
// to carry that out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/byte_source.h"
#include "rinex/flight_marks.h"
#include "rinex/run_findings.h"
#include "run_settings.h"
#include "stop_request.h"
#include "rinex/timed_mark.h"

namespace rnxmark {

struct byte_range {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// The pass a run fails in: the passes run one after the other over all the
// marks, so the first read notes where each would fail and the run raises
// the failure when it gets to that pass.
enum class pass {
    extract,  // a duplicate's shift
    shift,    // a mark's shift
    merge,    // an epoch that doesn't read, before a mark still to be placed
};

struct pass_failure {
    rnxmark::pass pass = pass::extract;
    std::uint64_t at = 0;  // where the line starts
    std::string what;
};

struct output_plan {
    std::uint64_t size = 0;            // the input's size
    bool ends_with_line_end = true;    // false: its last line has no end
    bool native_line_ends = true;      // every line end is the platform's own
    int head_lines = 0;                // lines before the notes (up to three)
    std::uint64_t notes_at = 0;        // where the header notes go
    std::vector<byte_range> drops;     // lines left out, ascending
    std::vector<timed_mark> marks;     // the shifted marks, placed, in the order they go back
    std::uint64_t events = 0;          // marks taken out, duplicates included
    bool marks_from_outside = false;   // the marks are those given, the file having none
    std::uint64_t itm = 0;             // invalid marks dropped
    std::optional<pass_failure> failure;  // the first pass to fail, if one does
    run_findings findings;             // what the operator should hear of
    std::vector<flight_mark> flight_marks;  // every mark of the input, in file order (or the image log's)
    std::optional<int> leap_seconds;        // the header's LEAP SECONDS
};

class mark_placement;

// How far the first read has got, after each chunk: for an output written
// behind it (trailing_output.h), on the reading thread.
struct first_read_point {
    const output_plan& plan;          // as far as read: the marks' places not set yet
    const mark_placement& placement;  // where the marks read go, as far as the epochs seen tell
    bool notes_placed = false;        // plan.notes_at holds where the notes go
    bool native_so_far = true;        // every line end read is the platform's own
};
using first_read_watch = std::function<void(const first_read_point&)>;

// `outside_marks` are marks that the file does not hold (an image log's),
// passes 1 and 2 done; they are placed as the file's own marks are, and go
// back in their stead when the file holds no valid mark, when they are also
// the plan's flight_marks.
// `mend`: the marks it leaves out are dropped as their lines are read,
// with nothing put back, and listed as left out; those it makes are placed
// as outside marks are and listed after the file's own, numbered on.
output_plan read_first(const byte_source& input, const run_settings& settings, stop_request stop,
                       const outside_marks& outside_marks = {}, const first_read_watch& watch = {},
                       const mark_mend& mend = {});

}  // namespace rnxmark
