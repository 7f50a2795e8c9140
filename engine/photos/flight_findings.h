// What the flight report shows of one flight, as plain data: where its
// marks and photos lie in GPS time, each problem the check found and each
// change a mend made, the counts, and a verdict no surer than the check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "photos/photo_check.h"
#include "photos/photo_folder.h"

namespace rnxmark {

enum class finding_kind {
    mark_without_photo,
    photo_without_mark,
    double_trigger,  // a mark right after another: no second shot
    lost_pulse,      // an interval of two or three local ones: marks likely missing
    undecided,       // a mark whose photo cannot be told
    made,            // a change: a mark made from a photo's time
    left_out,        // a change: a valid mark no photo took, not written
};

bool is_change(finding_kind kind);
// "mark without a photo", "left out", ...
const char* finding_name(finding_kind kind);

struct finding {
    finding_kind kind = finding_kind::mark_without_photo;
    std::int64_t at_us = 0;  // GPS time: where the timeline puts it
    std::optional<std::uint64_t> mark{};  // its number in the input
    // How the page names its mark: "12", or "41 of the input" for a mark
    // not written (mark_name).
    std::string mark_text{};
    std::optional<std::uint64_t> written{};  // its number in the output, when written
    std::optional<full_time> mark_time{};
    std::vector<std::size_t> photos{};  // into the folder's photos
    std::string camera{};  // of a rig
    std::string note{};
    std::size_t lane = 0;  // 0: the marks; 1 on: a camera's photos
    std::int64_t until_us = 0;  // a lost pulse: the next mark's time
};

// One camera's photos, placed at their camera time less its clock offset
// only when the check aligned them: a clock it could not tell would put
// them where they are not.
struct photo_lane {
    std::string camera;  // empty without a rig
    bool placed = false;
    std::vector<std::int64_t> photos_us;  // GPS time, every photo of the flight
};

// One interval of the file's own marks for the chart.
struct interval_point {
    std::uint64_t from = 0, to = 0;  // mark numbers
    double seconds = 0;
    double local = 0;  // 0: no rhythm around it
};

enum class flight_verdict {
    agree,            // aligned, nothing left over on either side
    disagree,         // aligned, with problems
    unchecked,        // marks without photos to check them by
    no_marks,         // no valid time mark
    no_match,         // no camera clock puts the photos on the marks
    clock_undecided,  // two camera clocks match as many: nothing matched
};

struct flight_findings {
    std::vector<std::int64_t> marks_us;  // every valid mark with a time, GPS time, ascending
    std::vector<photo_lane> lanes;
    std::vector<finding> findings;  // by time
    std::vector<interval_point> intervals;  // of the file's own valid marks, in time order
    // marks: the valid marks checked, as the output holds them after a
    // mend; input_marks: those the input held.
    std::size_t photos = 0, marks = 0, input_marks = 0, invalid = 0, matched = 0, problems = 0, changes = 0;
    // Marks are named by their number in the output when one was written,
    // else by their number in the input.
    bool numbered_as_written = false;
    flight_verdict verdict = flight_verdict::no_marks;
    // The log's own lines that say why the check could not tell, and what
    // it said of the photos and of the marks' rhythm.
    std::vector<std::string> reasons;
    std::vector<std::string> check_lines;
    // When a mend changed the marks: what the check found in the input
    // before it (its problems, and the log's lines of it), marks numbered
    // as the input holds them.
    std::vector<finding> found_before;
    std::vector<std::string> lines_before;
};

flight_findings find_flight_findings(const marks_report& report, const photo_folder& folder);

// A mark's number as a flight names it: its number in the output, or in
// the input with " of the input" when the output does not hold it.
std::string mark_name(std::uint64_t input_number, const std::optional<std::uint64_t>& written, bool numbered_as_written);

// "Marks and photos agree", "Camera clock undecided: nothing matched", ...
std::string verdict_text(const flight_findings& flight);
// The worse of two, for a page of several flights: what could not be
// checked before what disagrees before what agrees.
bool worse(flight_verdict a, flight_verdict b);

}  // namespace rnxmark
