/*
 * Pins down how the time in a RINEX mark line is read, written and moved. The time fills a
 * 24-character window of fixed columns with four decimals, and three finer digits follow it, so a
 * line resolves tenths of a microsecond while the window stops at 0.1 ms. Reading takes zero and
 * blank padding alike, writing pads with blanks, and a shift must change the window while keeping
 * the rest of the line. Lines written from scratch are held against the line classifier and a zero
 * shift, so the two ways of writing a mark have to agree.
 */
#include "rinex/epoch_time.h"

#include <gtest/gtest.h>

#include "rinex/line_kinds.h"

namespace rnxmark {
namespace {

using namespace std::chrono;

// The fraction is given in microseconds, not in the window's four decimals: .1234 s is 123400. The
// result is a local time, with no time zone involved.
epoch_time at(int y, unsigned mo, unsigned d, int h, int mi, int s, int us = 0) {
    return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} +
           microseconds{us};
}

struct shift_case {
    const char* line;
    std::int64_t ms;
    const char* shifted;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// shift_case; a failing case is then shown by its line and offset instead of raw bytes.
void PrintTo(const shift_case& c, std::ostream* os) { *os << c.line << " + " << c.ms; }

class shift_mark_line_test : public ::testing::TestWithParam<shift_case> {};

TEST_P(shift_mark_line_test, moves_the_window_and_keeps_the_rest) {
    const shift_case& c = GetParam();
    EXPECT_EQ(shift_mark_line(c.line, c.ms), c.shifted);
}

// An offset in whole milliseconds cannot alter the digits below 0.1 ms, so 567 stays 567. Carries
// run through the whole date: 59.9995 s plus 250 ms is 60.2495 s, which becomes 0.2495 s on 1
// January 2020. An offset of 0 still rewrites the padding, "06" to " 6".
INSTANTIATE_TEST_SUITE_P(
    examples, shift_mark_line_test,
    ::testing::Values(
        shift_case{"> 2019 06 12 10 15 30.1234567  5  0", 100, "> 2019  6 12 10 15 30.2234567  5  0"},
        shift_case{"> 2019 06 12 10 15 30.1234567  5  0", 0, "> 2019  6 12 10 15 30.1234567  5  0"},
        shift_case{"> 2019 06 12 10 15  5.1234567  5  0", 1000, "> 2019  6 12 10 15  6.1234567  5  0"},
        shift_case{"> 2019 12 31 23 59 59.9995000  5  0", 250, "> 2020  1  1  0  0  0.2495000  5  0"},
        shift_case{"> 2020 01 01 00 00 00.0000000  5  0", -100, "> 2019 12 31 23 59 59.9000000  5  0"},
        shift_case{"> 2019 10 20 10 30 40.0500123  5  0", 250, "> 2019 10 20 10 30 40.3000123  5  0"},
        // Leap day, both ways, and whatever follows column 29 carried along.
        shift_case{"> 2024 02 28 23 59 59.9000000  5  0 extra", 200,
                   "> 2024  2 29  0  0  0.1000000  5  0 extra"},
        shift_case{"> 2024 03 01 00 00 00.0500000  5  0", -100, "> 2024  2 29 23 59 59.9500000  5  0"}));

struct window_case {
    const char* window;
    epoch_time time;
};

void PrintTo(const window_case& c, std::ostream* os) { *os << c.window; }

class parse_epoch_time_test : public ::testing::TestWithParam<window_case> {};

TEST_P(parse_epoch_time_test, reads_zero_and_blank_padding_alike) {
    EXPECT_EQ(parse_epoch_time(GetParam().window), GetParam().time);
}

// The first window mixes both paddings, zeros in the month and a blank before the 5. The last two
// are the ends of the accepted range, years 1 and 9999.
INSTANTIATE_TEST_SUITE_P(
    windows, parse_epoch_time_test,
    ::testing::Values(window_case{"2019 06 12 10 15  5.1234", at(2019, 6, 12, 10, 15, 5, 123400)},
                      window_case{"2019  6  2 10 15 30.1234", at(2019, 6, 2, 10, 15, 30, 123400)},
                      window_case{"2019  6  2  0  0  0.0000", at(2019, 6, 2, 0, 0, 0)},
                      window_case{"0001 01 01 00 00 00.0000", at(1, 1, 1, 0, 0, 0)},
                      window_case{"9999 12 31 23 59 59.9999", at(9999, 12, 31, 23, 59, 59, 999900)}));

TEST(parse_epoch_time, refuses_what_is_no_time) {
    // Two kinds of refusal are mixed here: fields in the right columns whose value is out of
    // range, and text whose separators, length or columns are wrong. The last window does have 24
    // characters, so a length check alone would let it through.
    for (const char* window : {
             "2019 06 12 10 15 60.0000",   // no leap seconds
             "2019 02 29 10 15 30.0000",   // not a leap year
             "2019 13 01 10 15 30.0000",
             "2019 06 12 24 00 00.0000",
             "2019 06 12 10 60 00.0000",
             "0000 01 01 00 00 00.0000",   // before year 1
             "2019-06-12 10:15:30.1234",
             "2019 06 12 10 15 30,1234",
             "2019 06 12 10 15 30.123",    // 23 characters
             "2019 06 12 10 15 30.12345",  // 25 characters
             "                        ",
             " 2019 6 12 10 15 30.1234",   // year not in its columns
         }) {
        EXPECT_THROW(parse_epoch_time(window), epoch_time_error) << window;
    }
}

TEST(format_epoch_time, pads_with_blanks_and_reads_back) {
    EXPECT_EQ(format_epoch_time(at(2019, 6, 2, 0, 0, 0)), "2019  6  2  0  0  0.0000");
    EXPECT_EQ(format_epoch_time(at(2019, 6, 2, 0, 0, 5, 123400)), "2019  6  2  0  0  5.1234");
    EXPECT_EQ(format_epoch_time(at(2019, 10, 20, 10, 30, 40, 50000)), "2019 10 20 10 30 40.0500");
    // Microseconds below the window's 0.1 ms are cut, not rounded.
    EXPECT_EQ(format_epoch_time(at(2019, 10, 20, 10, 30, 40, 99999)), "2019 10 20 10 30 40.0999");
    // The round trip is exact only because these times are multiples of 100 microseconds. The
    // 99999 above is written as .0999 and would read back as 99900.
    for (const epoch_time t : {at(2019, 6, 2, 0, 0, 0), at(2000, 1, 1, 1, 1, 1, 100),
                               at(1999, 12, 31, 23, 59, 59, 999900)})
        EXPECT_EQ(parse_epoch_time(format_epoch_time(t)), t);
}

TEST(shift_mark_line, fails_outside_the_years_1_to_9999_and_on_short_lines) {
    // 59.9995 s plus 1 ms is 60.0005 s, which would fall in year 10000. The next line goes 1 ms
    // below the start of year 1.
    EXPECT_THROW(shift_mark_line("> 9999 12 31 23 59 59.9995000  5  0", 1), epoch_time_error);
    EXPECT_THROW(shift_mark_line("> 0001 01 01 00 00 00.0000000  5  0", -1), epoch_time_error);
    // An offset this large has to end in the same error as any other result out of range, not in a
    // wrapped-around date.
    EXPECT_THROW(shift_mark_line("> 2019 06 12 10 15 30.1234567  5  0", INT64_MAX), epoch_time_error);
    // This line ends at column 24, inside the window. The offset is 0, so the throw shows that the
    // length matters even when nothing would move.
    EXPECT_THROW(shift_mark_line("> 2019 06 12 10 15 30.12", 0), epoch_time_error);
    EXPECT_THROW(shift_mark_line(">  5  0", 0), epoch_time_error);
}

// A new mark's line is one that the run would write for it had the file
// held it: the line rules take it for a valid mark, and pass 2 leaves it as
// it stands when the offset is zero.
TEST(time_mark_line, writes_a_valid_mark_to_a_tenth_of_a_microsecond_as_pass_2_does) {
    // Adds the seventh decimal, which a time in microseconds cannot hold: 50012 microseconds and 3
    // tenths are written as .0500123.
    const auto tenths = [](epoch_time t, int extra) { return fine_epoch_time{t} + tenths_of_us{extra}; };
    const struct {
        fine_epoch_time time;
        const char* line;
    } cases[] = {
        {tenths(at(2026, 2, 4, 6, 26, 41, 669089), 0), "> 2026  2  4  6 26 41.6690890  5  0"},
        {tenths(at(2019, 10, 20, 10, 30, 40, 50012), 3), "> 2019 10 20 10 30 40.0500123  5  0"},
        {tenths(at(2000, 1, 1, 0, 0, 0), 0), "> 2000  1  1  0  0  0.0000000  5  0"},
        {tenths(at(1999, 12, 31, 23, 59, 59, 999999), 9), "> 1999 12 31 23 59 59.9999999  5  0"},
    };
    for (const auto& c : cases) {
        const std::string line = time_mark_line(c.time);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(classify_line(line), line_kind::valid_mark) << line;
        // Holds only while both functions pad alike; a zero-padded field from time_mark_line would
        // come back blank-padded here.
        EXPECT_EQ(shift_mark_line(line, 0), line);
    }
    EXPECT_THROW(time_mark_line(tenths(at(9999, 12, 31, 23, 59, 59), 0) + std::chrono::seconds{1}), epoch_time_error);
}

TEST(fine_digits, are_columns_27_to_29_and_order_as_text) {
    EXPECT_EQ(fine_digits("> 2019 06 12 10 15 30.1234567  5  0"), "567");
    EXPECT_EQ(time_window("> 2019 06 12 10 15 30.1234567  5  0"), "2019 06 12 10 15 30.1234");
    EXPECT_GT(std::string_view("500"), std::string_view("000"));
    // A line that ends before these columns gives empty text, where shift_mark_line throws.
    EXPECT_EQ(fine_digits("> 2019"), "");
}

}  // namespace
}  // namespace rnxmark
