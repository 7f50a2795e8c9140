#include "time_marks.h"

#include <gtest/gtest.h>

#include "recording_log.h"
#include "run_error.h"

namespace rnxmark {
namespace {

using testing::recording_log;

constexpr const char* comment = invalid_mark_comment.data();

TEST(classify_line, tells_marks_by_their_last_four_characters_before_trailing_blanks) {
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
        {"> 2019 06 12 10 15 30.1234567  5  0\t", line_kind::other},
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

TEST(may_be_anchor, takes_epochs_of_2000_to_2999_that_are_no_mark_padded_or_not) {
    EXPECT_TRUE(may_be_anchor("> 2019 06 12 10 15 30.1234567  0 12"));
    EXPECT_TRUE(may_be_anchor("> 2019 06 12 10 15 30.1234567  5  2"));
    EXPECT_TRUE(may_be_anchor("> 2019 06 12 10 15 30.1234567  5  0        0.000123456"));
    EXPECT_FALSE(may_be_anchor("> 2019 06 12 10 15 30.1234567  5  0"));
    EXPECT_FALSE(may_be_anchor("> 2019  6 12 10 15 30.1234567  5  0   "));
    EXPECT_FALSE(may_be_anchor("> 1999 06 12 10 15 30.1234567  0 12"));
    EXPECT_FALSE(may_be_anchor(" > 2019 06 12 10 15 30.1234567  0 12"));
}

TEST(extract_time_marks, keeps_valid_marks_counts_invalid_ones_and_duplicates) {
    const std::vector<std::string> lines{
        "> 2019 06 12 10 15 30.0000000  0 12", "G01 data",
        "> 2019 06 12 10 15 30.1000000  5  1", comment,
        "> 2019 06 12 10 15 30.2000000  5  0", "> 2019 06 12 10 15 30.3000000  5  1",
        "> 2019 06 12 10 15 30.4000000  5  2", comment};
    extracted_marks marks;
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (extract_time_marks(line, true, 250, marks) == line_kind::other) kept.push_back(line);
    EXPECT_EQ(kept, (std::vector<std::string>{"> 2019 06 12 10 15 30.0000000  0 12", "G01 data",
                                              "> 2019 06 12 10 15 30.4000000  5  2"}));
    EXPECT_EQ(marks.events, (std::vector<std::string>{"> 2019 06 12 10 15 30.2000000  5  0",
                                                      "> 2019  6 12 10 15 30.4500000  5  0"}));
    EXPECT_EQ(marks.itm, 2u);
    EXPECT_EQ(marks.valid, 1u);
    EXPECT_EQ(shift_time_marks(marks.events, 100),
              (std::vector<std::string>{"> 2019  6 12 10 15 30.3000000  5  0",
                                        "> 2019  6 12 10 15 30.5500000  5  0"}));
}

TEST(progress_text, rounds_halves_to_even_after_dividing) {
    const std::tuple<std::size_t, std::size_t, const char*> cases[] = {
        {1, 8, "moving events: 12%"}, {3, 8, "moving events: 38%"},
        {5, 8, "moving events: 62%"}, {109, 200, "moving events: 55%"},
        {23, 40, "moving events: 57%"}, {0, 3, "moving events: 0%"},
        {3, 3, "moving events: 100%"}};
    for (const auto& [y, n, text] : cases) EXPECT_EQ(progress_text(y, n), text);
}

// Pass 3 over kept lines in memory: returns the written lines.
struct line_list : line_sink {
    std::vector<std::string> lines;
    void write_line(std::string_view text, bool) override { lines.emplace_back(text); }
    void write_bytes(std::string_view) override { ADD_FAILURE() << "no line runs here"; }
};

std::vector<std::string> merge(const std::vector<std::string>& kept,
                               const std::vector<std::string>& events_off, recording_log& log) {
    const std::vector<timed_mark> marks = order_time_marks(events_off);
    line_list out;
    merge_time_marks merging(marks, log, out);
    for (const std::string& line : kept) merging.kept_line(line, true);
    merging.finish();
    return out.lines;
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
    EXPECT_EQ(merge({"HEADER", e30, obs, e31, obs}, {m}),
              (std::vector<std::string>{"HEADER", e30, obs, m, e31, obs}));
    // Earlier than every epoch: right before the first epoch line.
    const std::string early = "> 2019  6 12 10 15 29.0000000  5  0";
    EXPECT_EQ(merge({"HEADER", e30, obs}, {early}),
              (std::vector<std::string>{"HEADER", early, e30, obs}));
    // At exactly an epoch's time: after that epoch's record.
    const std::string same = "> 2019  6 12 10 15 30.0000000  5  0";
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
    EXPECT_EQ(merge({e30, fine}, {m2}), (std::vector<std::string>{e30, m2, fine}));
}

TEST(merge_time_marks, orders_marks_by_time_and_keeps_list_order_for_equal_times) {
    // As a negative duplicate offset leaves them: out of time order.
    const std::string a = "> 2019  6 12 10 15 30.8000000  5  0";
    const std::string b = "> 2019  6 12 10 15 30.2000000  5  0";
    const std::string c = "> 2019  6 12 10 15 30.2000000  5  0 ";  // same time, after b in the list
    const std::string c0 = "> 2019  6 12 10 15 30.2000000  5  0";
    EXPECT_EQ(merge({e30, obs, e31}, {a, b}), (std::vector<std::string>{e30, obs, b, a, e31}));
    const auto ordered = order_time_marks({a, c, b});
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].line, c);
    EXPECT_EQ(ordered[1].line, c0);
    EXPECT_EQ(ordered[2].line, a);
}

TEST(merge_time_marks, never_anchors_on_marks_old_epochs_or_other_lines) {
    const std::string m = "> 2019  6 12 10 15 30.5000000  5  0";
    const std::string kept_mark = "> 2019 06 12 10 15 31.0000000  5  0";  // passes no test b
    const std::string y1999 = "> 1999 06 12 10 15 31.0000000  0 12";
    const std::string flag5_count2 = "> 2019 06 12 10 15 40.0000000  5  2";
    EXPECT_EQ(merge({e30, kept_mark, y1999, "not an epoch 2020", flag5_count2}, {m}),
              (std::vector<std::string>{e30, kept_mark, y1999, "not an epoch 2020", m, flag5_count2}));
}

TEST(merge_time_marks, appends_marks_later_than_every_epoch_in_order) {
    const std::string m1 = "> 2019  6 12 10 15 30.5000000  5  0";
    const std::string m2 = "> 2019  6 12 10 16 30.5000000  5  0";
    const std::string m3 = "> 2019  6 12 10 17 30.5000000  5  0";
    EXPECT_EQ(merge({e30, obs, e31, obs}, {m3, m1, m2}),
              (std::vector<std::string>{e30, obs, m1, e31, obs, m2, m3}));
}

TEST(merge_time_marks, reports_progress_once_per_mark) {
    std::vector<std::string> marks;
    for (int i = 0; i < 8; ++i)
        marks.push_back("> 2019  6 12 10 15 30." + std::to_string(i + 1) + "000000  5  0");
    recording_log log;
    merge({e30, e31}, marks, log);
    EXPECT_EQ(log.text, "moving events: 100%");
    EXPECT_EQ(log.progress,
              (std::vector<std::string>{"moving events: 12%", "moving events: 25%", "moving events: 38%",
                                        "moving events: 50%", "moving events: 62%", "moving events: 75%",
                                        "moving events: 88%", "moving events: 100%"}));
    EXPECT_EQ(log.refreshes, 8);
}

TEST(merge_time_marks, stops_when_a_refresh_says_so_and_fails_on_unreadable_epochs) {
    recording_log log;
    log.on_refresh = [](int n) { return n < 2; };
    EXPECT_THROW(merge({e30, e31}, {"> 2019  6 12 10 15 30.1000000  5  0",
                                    "> 2019  6 12 10 15 30.2000000  5  0"}, log),
                 run_stopped);
    EXPECT_THROW(merge({"> 2019 06 12 10 15 61.0000000  0 12"},
                       {"> 2019  6 12 10 15 30.1000000  5  0"}),
                 epoch_time_error);
}

}  // namespace
}  // namespace rnxmark
