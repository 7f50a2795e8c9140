#include "rinex/run_findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "run_error.h"
#include "rinex/time_marks.h"
#include "shift_of.h"

namespace rnxmark {
namespace {

using lines_t = std::vector<std::string>;

// The first read's view of a file (one line per 40 bytes), then the
// findings for its marks shifted by offset; each mark placed before the
// first later anchor, as the placement does.
lines_t findings_of(const lines_t& file, std::int64_t offset, bool duplicate = false,
                    std::int64_t offset2 = 250,
                    const std::function<std::uint64_t(std::uint64_t)>& line_number_at =
                        [](std::uint64_t at) { return at / 40 + 1; }) {
    run_findings findings;
    std::vector<std::string> events;
    std::vector<std::pair<std::uint64_t, full_time>> anchors;
    line_classifier kinds;
    std::uint64_t at = 0;
    for (const std::string& line : file) {
        const line_kind kind = kinds.next(line);
        if (kind == line_kind::valid_mark) extract_time_marks(line, testing::shift_of(0, duplicate, offset2), events);
        findings.line_seen(at, line, kind);
        findings.header_line_seen(line);
        if (is_anchor(line, kind)) {
            try {
                findings.epoch_seen(read_full_time(line));
                anchors.emplace_back(at, read_full_time(line));
            } catch (const epoch_time_error&) {
                // as the first read does: such a line fails the run if a mark needs it
            }
        }
        at += 40;
    }
    std::vector<timed_mark> marks;
    for (std::string& e : shift_time_marks(events, offset)) {
        const full_time t = read_full_time(e);
        const auto later = std::find_if(anchors.begin(), anchors.end(), [&](const auto& a) { return t < a.second; });
        marks.push_back({e, t, later == anchors.end() ? at : later->first});
    }
    order_time_marks(marks);
    run_settings s;
    s.shift = testing::shift_of(offset, duplicate, offset2);
    return findings.lines(marks, s, {line_number_at, [](std::size_t mark) { return 1000 + mark; }});
}

const std::string e30 = "> 2019 06 12 10 15 30.0000000  0 12";
const std::string e31 = "> 2019 06 12 10 15 31.0000000  0 12";
const std::string mark = "> 2019 06 12 10 15 30.5000000  5  0";

TEST(run_findings, nothing_to_say_about_marks_among_epochs_and_offsets_up_to_a_second) {
    const lines_t file{"HEADER", e30, mark, "G01 a", e31};
    for (const std::int64_t offset : {0, 499, -499})
        EXPECT_EQ(findings_of(file, offset), lines_t{}) << offset;
    // A mark at an epoch's exact time is at it, not outside.
    EXPECT_EQ(findings_of(file, 500), lines_t{});
    EXPECT_EQ(findings_of(file, -500), lines_t{});
    EXPECT_EQ(findings_of(file, -500, true, 1000), lines_t{});
    EXPECT_EQ(findings_of({e30, e31}, 0), lines_t{});
}

TEST(run_findings, offsets_of_more_than_a_second_either_way) {
    const lines_t far_file{"> 2019 06 12 10 14 00.0000000  0 12", mark, "> 2019 06 12 10 17 00.0000000  0 12"};
    const std::tuple<std::int64_t, bool, std::int64_t, lines_t> cases[] = {
        {1000, true, 0, {}},
        {-1000, true, 0, {}},
        {1001, false, 5000, {"time offset of more than one second: 1001 ms"}},
        {-1001, false, 0, {"time offset of more than one second: -1001 ms"}},
        {0, true, 1001, {"time offset plus duplicate offset of more than one second: 1001 ms"}},
        {600, true, 500, {"time offset plus duplicate offset of more than one second: 1100 ms"}},
        {-2000, true, 2500, {"time offset of more than one second: -2000 ms"}},
        {-2000, true, -1, {"time offset of more than one second: -2000 ms",
                           "time offset plus duplicate offset of more than one second: -2001 ms"}},
    };
    // A mark and its duplicate share the one interval of this file: not what
    // is looked at here.
    const auto about_offsets = [](lines_t found) {
        std::erase_if(found, [](const std::string& f) { return f.starts_with("time marks sharing"); });
        return found;
    };
    for (const auto& [offset, duplicate, offset2, expected] : cases)
        EXPECT_EQ(about_offsets(findings_of(far_file, offset, duplicate, offset2)), expected)
            << offset << " " << offset2;
}

TEST(run_findings, flag_5_lines_that_stay_with_their_count_and_first_line) {
    const lines_t file{"HEADER", e30, "> 2019 06 12 10 15 30.2000000  5  0        0.000123456", mark,
                       "> 2019 06 12 10 15 30.7000000  5  2", "COMMENT", "COMMENT",
                       "> 2019 06 12 10 15 30.8000000  5  1 x", e31,
                       // a padded invalid mark is taken, and so is not reported
                       "> 2019 06 12 10 15 30.9000000  5  1    "};
    EXPECT_EQ(findings_of(file, 0),
              lines_t{"flag-5 lines not taken as time marks, left unshifted: 3, the first on line 3"});
    // The line is looked up only for the message; when that fails, the place in bytes says it.
    EXPECT_EQ(findings_of(file, 0, false, 0,
                          [](std::uint64_t) -> std::uint64_t { throw run_error("cannot read it again"); }),
              lines_t{"flag-5 lines not taken as time marks, left unshifted: 3, the first at byte 80"});
}

TEST(run_findings, marks_outside_the_epochs_with_the_first_time_and_where_they_went) {
    const lines_t file{"HEADER", "> 1999 06 12 10 15 20.0000000  0 12", e30, "G01 a",
                       "> 2019 06 12 10 15 29.0000000  5  0", "> 2019 06 12 10 15 29.9999900  5  0", mark,
                       e31, "> 2019 06 12 10 15 31.0000500  5  0"};
    EXPECT_EQ(findings_of(file, 0),
              (lines_t{"time marks before the first epoch: 2, the first at 2019-06-12 10:15:29.0000000, "
                       "written before the first epoch",
                       "time marks after the last epoch: 1, the first at 2019-06-12 10:15:31.0000500, "
                       "written at the end of the file"}));
    // With duplicates each counts: 29.1 comes before the first epoch, 31.1000500 after the last;
    // between the two epochs 30.0999900, 30.5 and 30.6 share one interval.
    EXPECT_EQ(findings_of(file, 0, true, 100),
              (lines_t{"time marks before the first epoch: 3, the first at 2019-06-12 10:15:29.0000000, "
                       "written before the first epoch",
                       "time marks after the last epoch: 2, the first at 2019-06-12 10:15:31.0000500, "
                       "written at the end of the file",
                       "time marks sharing an epoch interval with an earlier mark: 2, the first at "
                       "2019-06-12 10:15:30.5000000 (line 1004); PPK software that keeps one event per "
                       "epoch uses only the first"}));
    EXPECT_EQ(findings_of({"HEADER", mark, "> 1999 06 12 10 15 31.0000000  0 12"}, -40),
              lines_t{"time marks with no epoch in the file: 1, the first at 2019-06-12 10:15:30.4600000, "
                      "written at the end of the file"});
}

// An epoch whose time does not read counts for nothing here: where a mark
// needs it, the merge fails on it.
TEST(run_findings, an_epoch_that_does_not_read_is_left_to_the_merge) {
    EXPECT_EQ(findings_of({e30, mark, e31, "> 2019 06 12 25 15 30.0000000  0 12"}, 0), lines_t{});
}

}  // namespace
}  // namespace rnxmark
