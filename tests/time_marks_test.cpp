/*
 * Tests how lines of an observation file are sorted into valid time marks, invalid ones, their
 * comments and the rest, and how valid marks are shifted and put back among the epochs. The first
 * tests call the classifying, extracting and progress functions on single lines. Those for merging
 * go through a helper that builds a file in memory, plans the output with the first read and
 * merges it in both byte-moving ways, which must agree. A mark belongs before the first anchor
 * epoch that is strictly later, so most expectations are whole line sequences.
 */
#include "rinex/time_marks.h"

#include <gtest/gtest.h>

#include "rinex/line_kinds.h"
#include "rinex/first_read.h"
#include "rinex/full_time.h"
#include "rinex/mark_progress.h"
#include "rinex/timed_mark.h"
#include "memory_bytes.h"
#include "platform_expectations.h"
#include "recording_log.h"
#include "rinex/second_read.h"
#include "run_error.h"

namespace rnxmark {
namespace {

using testing::recording_log;

// The cases below build std::string from this bare pointer, which carries no length, so the
// characters must end in a null terminator.
constexpr const char* comment = invalid_mark_comment.data();

// The four characters are flag and count, such as "5  0". They decide only on a line that starts
// with ">", so "G01 5  0" is no mark, and ">    " has too few characters left once its blanks are
// dropped. The comment line must match in full, with its leading blank and the spacing before
// COMMENT.
TEST(classify_line, tells_marks_by_their_last_four_characters_before_trailing_blanks) {
    // The mark lines are 35 characters long, so this padding brings them to 56.
    const std::string padding(21, ' ');
    const std::pair<std::string, line_kind> cases[] = {
        {"> 2019 06 12 10 15 30.1234567  5  0", line_kind::valid_mark},
        {"> 2019 06 12 10 15 30.1234567  5  1", line_kind::invalid_mark},
        {"> 2019 06 12 10 15 30.1234567  5  2", line_kind::other},
        {"> 2019 06 12 10 15 30.1234567  0 12", line_kind::other},
        // Trailing blanks, as many writers pad records, are not looked at.
        {"> 2019 06 12 10 15 30.1234567  5  0 ", line_kind::valid_mark},
        {"> 2019 06 12 10 15 30.1234567  5  0" + padding, line_kind::valid_mark},
        {"> 2019 06 12 10 15 30.1234567  5  1" + padding, line_kind::invalid_mark},
        {"> 2019 06 12 10 15 30.1234567  5  0\t", line_kind::valid_mark},
        {"> 2019 06 12 10 15 30.1234567  5  1 \t ", line_kind::invalid_mark},
        {std::string(comment) + "\t", line_kind::invalid_mark_comment},
        {">    ", line_kind::other},
        // Anything else after column 35 hides the flag and the count.
        {"> 2019 06 12 10 15 30.1234567  5  0        0.000123456", line_kind::other},
        {"> 2019 06 12 10 15 30.1234567  5  1        0.000123456 ", line_kind::other},
        {"G01 5  0", line_kind::other},
        {comment, line_kind::invalid_mark_comment},
        {" Time mark is not valid                                     COMMENT", line_kind::invalid_mark_comment},
        {std::string(comment) + "  ", line_kind::invalid_mark_comment},
        {" Time mark is not valid                                     COMMENT  x", line_kind::other},
        {"Time mark is not valid                                     COMMENT", line_kind::other},
        {" Time mark is not valid  COMMENT", line_kind::other},
    };
    for (const auto& [text, kind] : cases) EXPECT_EQ(classify_line(text), kind) << text;
}

// The label must be one of the expected form: lower case and a lone "#" are refused, although "#
// OF SATELLITES" passes. An epoch line stays an epoch line even with COMMENT in the label's
// column.
TEST(is_header_record, takes_a_label_in_column_61_and_no_observations) {
    // Sixty blanks put the text that follows in column 61. The camera case gets there with 24
    // characters of text and 36 blanks, the epoch case with 35 and 25.
    const std::string blanks(60, ' ');
    const std::pair<std::string, bool> cases[] = {
        {blanks + "COMMENT", true},
        {" CAMERA 1 SHUTTER FAILED" + std::string(36, ' ') + "COMMENT", true},
        {blanks + "# OF SATELLITES", true},
        {blanks + "MARKER NAME         ", true},
        {blanks + "comment", false},
        {blanks + "#", false},
        {"G01  20669383.298 6  108618226.057 6      -2389.155 6        48.000 6", false},
        {"> 2019 06 12 10 15 30.0000000  0 12" + std::string(25, ' ') + "COMMENT", false},
        {"COMMENT", false},
    };
    for (const auto& [text, header] : cases) EXPECT_EQ(is_header_record(text), header) << text;
}

TEST(is_anchor, takes_epochs_of_2000_to_2999_that_are_no_mark_padded_or_not) {
    // is_anchor takes the line's kind from its caller, so the two must come from the same line.
    // That kind is what rules out marks: an epoch with a clock offset after "5  0" classifies as
    // other and is an anchor.
    const auto anchor = [](std::string_view line) { return is_anchor(line, classify_line(line)); };
    EXPECT_TRUE(anchor("> 2019 06 12 10 15 30.1234567  0 12"));
    EXPECT_TRUE(anchor("> 2019 06 12 10 15 30.1234567  5  2"));
    EXPECT_TRUE(anchor("> 2019 06 12 10 15 30.1234567  5  0        0.000123456"));
    EXPECT_FALSE(anchor("> 2019 06 12 10 15 30.1234567  5  0"));
    EXPECT_FALSE(anchor("> 2019  6 12 10 15 30.1234567  5  0   "));
    EXPECT_FALSE(anchor("> 1999 06 12 10 15 30.1234567  0 12"));
    EXPECT_FALSE(anchor(" > 2019 06 12 10 15 30.1234567  0 12"));
}

TEST(extract_time_marks, keeps_valid_marks_counts_invalid_ones_and_duplicates) {
    const std::vector<std::string> lines{
        "> 2019 06 12 10 15 30.0000000  0 12", "G01 data",
        "> 2019 06 12 10 15 30.1000000  5  1", comment,
        "> 2019 06 12 10 15 30.2000000  5  0", "> 2019 06 12 10 15 30.3000000  5  1",
        "> 2019 06 12 10 15 30.4000000  5  2", comment};
    std::vector<std::string> events;
    std::vector<std::string> kept;
    // Counts the invalid marks only. Their comment lines are dropped as well, but add nothing
    // here.
    int itm = 0;
    for (const std::string& line : lines) {
        const line_kind kind = classify_line(line);
        // One valid mark gives two events: the line as it was read, then a duplicate 250 ms later,
        // 30.2 + 0.25 = 30.45. The duplicate is written anew, which is why its month is " 6" and
        // not "06".
        if (kind == line_kind::valid_mark) extract_time_marks(line, {0, 250}, events);
        if (kind == line_kind::other) kept.push_back(line);
        itm += kind == line_kind::invalid_mark;
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"> 2019 06 12 10 15 30.0000000  0 12", "G01 data",
                                              "> 2019 06 12 10 15 30.4000000  5  2"}));
    EXPECT_EQ(events, (std::vector<std::string>{"> 2019 06 12 10 15 30.2000000  5  0",
                                                "> 2019  6 12 10 15 30.4500000  5  0"}));
    EXPECT_EQ(itm, 2);
    // The shift of 100 ms applies to duplicates too: 30.20 becomes 30.30 and 30.45 becomes 30.55.
    // Both lines are now written anew, so the first one loses its "06" as well.
    EXPECT_EQ(shift_time_marks(events, 100),
              (std::vector<std::string>{"> 2019  6 12 10 15 30.3000000  5  0",
                                        "> 2019  6 12 10 15 30.5500000  5  0"}));
}

TEST(progress_text, rounds_halves_to_even_after_dividing) {
    // 1/8 is 12.5 and goes to the even 12, 3/8 is 37.5 and goes to 38. The order of the arithmetic
    // shows in 109/200 and 23/40: exact halves would give 54 and 58, but the quotient as a double
    // lies just above 0.545 and just below 0.575, so times 100 they round to 55 and 57.
    // Multiplying before dividing would change these texts.
    const std::tuple<std::size_t, std::size_t, const char*> cases[] = {
        {1, 8, "moving events: 12%"}, {3, 8, "moving events: 38%"},
        {5, 8, "moving events: 62%"}, {109, 200, "moving events: 55%"},
        {23, 40, "moving events: 57%"}, {0, 3, "moving events: 0%"},
        {3, 3, "moving events: 100%"}};
    for (const auto& [y, n, text] : cases) EXPECT_EQ(progress_text(y, n), text);
}

// Pass 3 on a file of the kept lines with the marks at its end (a shift of
// 0 leaves them as they are), both ways: returns the output's lines.
std::vector<std::string> merge(const std::vector<std::string>& kept,
                               const std::vector<std::string>& events_off, recording_log& log) {
    // Index 0 holds the lines of the copying way, index 1 those of the rewriting way.
    std::vector<std::string> results[2];
    for (const byte_moving way : {byte_moving::copy, byte_moving::rewrite}) {
        // In the platform's own line ends, or the copying way would not be
        // the one a run takes.
        const std::string end = testing::native("\n");
        std::string text;
        for (const std::string& line : kept) text += line + end;
        for (const std::string& line : events_off) text += line + end;
        const testing::memory_source input(text);
        const output_plan plan = read_first(input, run_settings{}, nullptr);
        testing::memory_sink out;
        // Both ways report to the same log, so a caller that inspects it sees the progress of two
        // merges.
        merge_time_marks({input, plan, {}}, way, out, log, nullptr);
        std::string written = out.bytes;
        // Cuts one line off the front per turn, the erase coming after the body has stored it.
        // Bytes after the last line end are not stored, so a final line without its end would be
        // missing from the result.
        for (std::size_t at; (at = written.find(end)) != std::string::npos; written.erase(0, at + end.size()))
            results[way == byte_moving::rewrite].push_back(written.substr(0, at));
    }
    // A difference is reported without ending the test; the caller still gets the lines of the
    // copying way.
    EXPECT_EQ(results[0], results[1]) << "copying and rewriting differ";
    return results[0];
}

std::vector<std::string> merge(const std::vector<std::string>& kept,
                               const std::vector<std::string>& events_off) {
    recording_log log;
    return merge(kept, events_off, log);
}

const std::string e30 = "> 2019 06 12 10 15 30.0000000  0 12";
const std::string e31 = "> 2019 06 12 10 15 31.0000000  0 12";
const std::string obs = "G01  20669383.298 6";

TEST(merge_time_marks, puts_each_mark_before_the_first_later_epoch) {
    const std::string m = "> 2019  6 12 10 15 30.5000000  5  0";
    // The mark goes after the observations of the epoch at 30 s, not straight after its epoch
    // line, so an epoch's record is never split.
    EXPECT_EQ(merge({"HEADER", e30, obs, e31, obs}, {m}),
              (std::vector<std::string>{"HEADER", e30, obs, m, e31, obs}));
    // Earlier than every epoch: right before the first epoch line.
    const std::string early = "> 2019  6 12 10 15 29.0000000  5  0";
    EXPECT_EQ(merge({"HEADER", e30, obs}, {early}),
              (std::vector<std::string>{"HEADER", early, e30, obs}));
    // At exactly an epoch's time: after that epoch's record.
    const std::string same = "> 2019  6 12 10 15 30.0000000  5  0";
    // Equal is not later: the epoch at 30.0 does not stop the mark at 30.0, the one at 31.0 does.
    EXPECT_EQ(merge({e30, obs, e31}, {same}), (std::vector<std::string>{e30, obs, same, e31}));
}

TEST(merge_time_marks, compares_to_a_tenth_of_a_microsecond) {
    // 29.9999500 is earlier than 30.0000000 although its window is 100 us
    // behind; it goes before that epoch.
    const std::string m = "> 2019  6 12 10 15 29.9999500  5  0";
    EXPECT_EQ(merge({e30, obs}, {m}), (std::vector<std::string>{m, e30, obs}));
    // 30.1234500 vs an epoch at 30.1235000: that epoch is later.
    const std::string close = "> 2019 06 12 10 15 30.1235000  0 12";
    const std::string m2 = "> 2019  6 12 10 15 30.1234500  5  0";
    EXPECT_EQ(merge({e30, close, e31}, {m2}), (std::vector<std::string>{e30, m2, close, e31}));
    // Same window, later fine digits: the epoch is later.
    const std::string fine = "> 2019 06 12 10 15 30.1234600  0 12";
    // Both times lie between 30.1234 and 30.1235 and differ by 10 us, so only the digits after the
    // fourth decimal can order them.
    EXPECT_EQ(merge({e30, fine}, {m2}), (std::vector<std::string>{e30, m2, fine}));
}

TEST(merge_time_marks, orders_marks_by_time_and_keeps_list_order_for_equal_times) {
    // As a negative duplicate offset leaves them: out of time order.
    const std::string a = "> 2019  6 12 10 15 30.8000000  5  0";
    const std::string b = "> 2019  6 12 10 15 30.2000000  5  0";
    const std::string c = "> 2019  6 12 10 15 30.2000000  5  0 ";  // same time, after b in the list
    const std::string c0 = "> 2019  6 12 10 15 30.2000000  5  0";
    // Both marks belong before the epoch at 31 s, so their order there comes from sorting alone:
    // 30.2 before 30.8.
    EXPECT_EQ(merge({e30, obs, e31}, {a, b}), (std::vector<std::string>{e30, obs, b, a, e31}));
    std::vector<timed_mark> ordered;
    // In this list c stands before b. Their times are equal and only c's trailing blank tells them
    // apart, so the sort must be stable to give c, b, a.
    for (const std::string& line : {a, c, b}) ordered.push_back({line, read_full_time(line)});
    order_time_marks(ordered);
    // Ends the test on a wrong size, as the indexing below would otherwise read past the end.
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].line, c);
    EXPECT_EQ(ordered[1].line, c0);
    EXPECT_EQ(ordered[2].line, a);
}

TEST(merge_time_marks, never_anchors_on_marks_old_epochs_or_other_lines) {
    const std::string m = "> 2019  6 12 10 15 30.5000000  5  0";
    const std::string y1999 = "> 1999 06 12 10 15 31.0000000  0 12";
    // In RINEX the count after flag 5 is the number of records that follow. With 2 it is an event
    // with two header records, which is why the record stands twice below, and it serves as an
    // anchor.
    const std::string flag5_count2 = "> 2019 06 12 10 15 40.0000000  5  2";
    const std::string record = std::string(60, ' ') + "COMMENT";
    EXPECT_EQ(merge({e30, y1999, "not an epoch 2020", flag5_count2, record, record}, {m}),
              (std::vector<std::string>{e30, y1999, "not an epoch 2020", m, flag5_count2, record, record}));
    // An inserted mark is no anchor for the next one.
    EXPECT_FALSE(is_anchor(m, classify_line(m)));
}

TEST(merge_time_marks, appends_marks_later_than_every_epoch_in_order) {
    const std::string m1 = "> 2019  6 12 10 15 30.5000000  5  0";
    const std::string m2 = "> 2019  6 12 10 16 30.5000000  5  0";
    const std::string m3 = "> 2019  6 12 10 17 30.5000000  5  0";
    // Only m1 has a later epoch. The other two come after the last observation line, sorted by
    // time although m3 was listed first.
    EXPECT_EQ(merge({e30, obs, e31, obs}, {m3, m1, m2}),
              (std::vector<std::string>{e30, obs, m1, e31, obs, m2, m3}));
}

TEST(merge_time_marks, reports_progress_once_per_mark) {
    std::vector<std::string> marks;
    // The digit and six zeros make the seven decimals of the seconds, giving 30.1 to 30.8, all
    // before the epoch at 31 s.
    for (int i = 0; i < 8; ++i)
        marks.push_back("> 2019  6 12 10 15 30." + std::to_string(i + 1) + "000000  5  0");
    recording_log log;
    merge({e30, e31}, marks, log);
    // The text holds one line after sixteen reports: a new progress text takes the place of the
    // last.
    EXPECT_EQ(log.text, "moving events: 100%");
    const std::vector<std::string> once{"moving events: 12%", "moving events: 25%", "moving events: 38%",
                                        "moving events: 50%", "moving events: 62%", "moving events: 75%",
                                        "moving events: 88%", "moving events: 100%"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(log.progress, twice);
    // Eight marks in each of the two ways, with one refresh per mark.
    EXPECT_EQ(log.refreshes, 16);
}

TEST(merge_time_marks, stops_when_a_refresh_says_so_and_fails_on_unreadable_epochs) {
    recording_log log;
    // Returning false asks for the stop, which reaches the caller as run_stopped rather than as a
    // shortened result.
    log.on_refresh = [](int n) { return n < 2; };
    EXPECT_THROW(merge({e30, e31}, {"> 2019  6 12 10 15 30.1000000  5  0",
                                    "> 2019  6 12 10 15 30.2000000  5  0"}, log),
                 run_stopped);
    try {
        merge({"H", "> 2019 06 12 10 15 61.0000000  0 12"}, {"> 2019  6 12 10 15 30.1000000  5  0"});
        ADD_FAILURE() << "an unreadable epoch before the mark's place must fail";
    } catch (const run_error& e) {
        EXPECT_NE(std::string(e.what()).find(": line 2: invalid epoch time \"2019 06 12 10 15 61.0000000\""),
                  std::string::npos)
            << e.what();
    }
    // After the last mark's place no epoch is read.
    EXPECT_EQ(merge({"> 2019 06 12 10 15 31.0000000  0 12", "> 2019 06 12 10 15 61.0000000  0 12"},
                    {"> 2019  6 12 10 15 30.1000000  5  0"}),
              (std::vector<std::string>{"> 2019  6 12 10 15 30.1000000  5  0",
                                        "> 2019 06 12 10 15 31.0000000  0 12",
                                        "> 2019 06 12 10 15 61.0000000  0 12"}));
}

}  // namespace
}  // namespace rnxmark
