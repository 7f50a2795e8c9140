// The first read of the input: checks its encoding, takes the marks out
// (passes 1 and 2 for each mark as it is found) and decides where every mark
// and the header notes go and which lines are dropped, so that the second
// read only has to carry that out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input_file.h"
#include "run_findings.h"
#include "run.h"

namespace rnxmark {

struct byte_range {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// A failure of a pass at a line, raised when the run gets there: the passes
// run one after the other, and the read before them checks the whole file.
struct line_failure {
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
    std::vector<std::string> events_off;  // the shifted marks, in events order
    std::vector<std::uint64_t> places;    // where each of them goes
    std::uint64_t events = 0;          // marks taken out, duplicates included
    std::uint64_t valid = 0;           // valid marks found (duplicates not counted)
    std::uint64_t itm = 0;             // invalid marks dropped
    std::optional<line_failure> pass1_failure;  // a duplicate's shift
    std::optional<line_failure> pass2_failure;  // a mark's shift
    // The first anchor line whose time doesn't read: the merge fails there
    // when a mark is still to be placed.
    std::optional<line_failure> unreadable_epoch;
    run_findings findings;  // what the operator should hear of
};

output_plan read_first(const input_file& input, const run_settings& settings, stop_request stop);

// Places marks that were moved back further than the first read remembers,
// by reading the file's epochs once more.
void place_far_marks(const input_file& input, output_plan& plan, stop_request stop);

// The number of the line that starts at byte `at`, and "line N" for it;
// they read the file again, so they are for messages only.
std::uint64_t line_number_at(const input_file& input, std::uint64_t at);
std::string line_at(const input_file& input, std::uint64_t at);

}  // namespace rnxmark
