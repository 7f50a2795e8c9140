// Every time mark of the input, valid or not, as the operator counts them:
// the marks' own pattern, the photo check and the marks list all number
// them this way. A file that takes its marks from an image log has those
// instead, numbered in the log's order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mark_shift.h"
#include "rinex/epoch_time.h"
#include "rinex/full_time.h"
#include "rinex/timed_mark.h"

namespace rnxmark {

// What a mend did to a mark (mend_plan.h).
enum class mark_change {
    none,
    made,      // made from a photo's capture time: the file did not hold it
    left_out,  // valid, but no photo took it: not written back
};

struct flight_mark {
    std::uint64_t number = 0;          // from 1, in file order, invalid marks included
    bool valid = false;
    std::optional<full_time> time{};   // as in the input; none when it does not read
    std::optional<full_time> shifted{};  // after the offset; valid marks only
    std::optional<std::uint64_t> logged_number{};  // the photo's number in the image log it came from
    mark_change change = mark_change::none;
    std::int64_t bound_us = 0;  // a made mark: how far from the true pulse time it may be
};

// A valid mark through passes 1 and 2: what the operator counts of it, with
// the time of its `line` and of the first of its `shifted` lines (the mark
// before its duplicate), and those lines appended to `placed` under its
// number, as they go back. The file's own marks and an image log's are made
// here alike, so that every check sees them the same.
flight_mark valid_flight_mark(std::uint64_t number, std::string_view line, std::vector<std::string> shifted,
                              std::vector<timed_mark>& placed);

// Marks that the file does not hold (an image log's), through passes 1 and 2.
struct outside_marks {
    std::vector<timed_mark> lines;          // as they go back, in the order made
    std::vector<flight_mark> flight_marks;  // as the operator counts them
};

// A mark the file does not hold, at `t`, through passes 1 and 2 into
// `marks` as one of the file's own would go, numbered next. Fails as the
// passes do (epoch_time_error).
flight_mark& add_outside_mark(outside_marks& marks, fine_epoch_time t, const mark_shift& shift);

// What a mend changes of a flight's marks (mend_plan.h), carried out by the
// first read as it goes.
struct mark_mend {
    std::vector<std::uint64_t> left_out;  // numbers of valid marks, ascending: not written back
    bool of_outside_marks = false;        // they number the outside marks (an image log's), not the file's
    outside_marks made;                   // written back beside the file's own marks

    bool any() const { return !left_out.empty() || !made.lines.empty(); }
    bool leaves_out(std::uint64_t number) const;
};

// The valid marks whose time reads, in time order (equal times keep their
// order in the file).
std::vector<const flight_mark*> valid_in_time_order(const std::vector<flight_mark>& marks);

}  // namespace rnxmark
