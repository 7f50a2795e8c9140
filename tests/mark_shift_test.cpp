/*
 * Checks what a mark_shift derives from its three fields, given in order: an offset in ms, an
 * optional duplicate offset and a mended flag. The duplicate's offset counts from the already
 * shifted mark, so the range check and the reach back in time both work on the sum of the two.
 * Expected texts are compared whole, so a changed space, sign or word fails here.
 */
#include "mark_shift.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rnxmark {
namespace {

// The first offset is in the name even when it is 0; a duplicate's follows it, and the mended
// ending comes last.
TEST(mark_shift, names_the_output_by_its_offsets_and_mend) {
    const struct {
        mark_shift shift;
        const char* suffix;
    } cases[] = {
        {{}, "_0ms_offset"},
        {{100}, "_100ms_offset"},
        {{-30}, "_-30ms_offset"},
        {{100, 250}, "_100ms_offset_dpl_tm_250ms_offset"},
        {{100, -250}, "_100ms_offset_dpl_tm_-250ms_offset"},
        {{5, std::nullopt, true}, "_5ms_offset_mended"},
        {{-7, 250, true}, "_-7ms_offset_dpl_tm_250ms_offset_mended"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shift.name_suffix(), c.suffix);
}

TEST(mark_shift, notes_the_offsets_with_the_duplicate_above_unless_the_file_is_short) {
    const std::string when = "2026-06-01 10:15:00";
    // The number is four wide, zeros or sign included, and the text before COMMENT fills 60
    // columns, where a RINEX header label must begin.
    const std::string offset = "event manipulation: 0100 [ms] offset, 2026-06-01 10:15:00   COMMENT";
    const std::string duplicate = "event duplication:  -250 [ms] offset, 2026-06-01 10:15:00   COMMENT";
    EXPECT_EQ((mark_shift{100}.header_notes(when, head_lines)), std::vector<std::string>{offset});
    // Made offset first, each as if inserted as the fourth line: the later stands above.
    EXPECT_EQ((mark_shift{100, -250}.header_notes(when, head_lines)), (std::vector<std::string>{duplicate, offset}));
    // Appended to a file too short for the fourth line.
    EXPECT_EQ((mark_shift{100, -250}.header_notes(when, head_lines - 1)),
              (std::vector<std::string>{offset, duplicate}));
}

// Each limit is tried at its last good value and 1 ms past it. An offset out of range by itself is
// named alone, before the sum is judged.
TEST(mark_shift, refuses_offsets_that_leave_every_year_naming_them_as_asked) {
    const std::string range = usable_offsets_text();
    const offset_names flags{"-t", "-d"};
    const struct {
        mark_shift shift;
        std::string refusal;
    } cases[] = {
        {{longest_shift_ms}, ""},
        {{-longest_shift_ms, longest_shift_ms}, ""},
        {{longest_shift_ms + 1}, "-t " + std::to_string(longest_shift_ms + 1) + " ms leaves every year a run can write: " + range},
        {{-longest_shift_ms - 1, 0}, "-t " + std::to_string(-longest_shift_ms - 1) + " ms leaves every year a run can write: " + range},
        {{0, longest_shift_ms + 1}, "-d " + std::to_string(longest_shift_ms + 1) + " ms leaves every year a run can write: " + range},
        {{1, longest_shift_ms},
         "-t and -d together move the duplicates by " + std::to_string(longest_shift_ms + 1) +
             " ms, which leaves every year a run can write: " + range},
        // Without a duplicate its offset is not there to judge.
        {{1, std::nullopt, true}, ""},
    };
    // An empty refusal means the shift is accepted.
    for (const auto& c : cases) EXPECT_EQ(c.shift.refusal(flags), c.refusal) << c.shift.name_suffix();
    EXPECT_EQ((mark_shift{longest_shift_ms + 1}.refusal({"the time offset", "the duplicate offset"})),
              "the time offset " + std::to_string(longest_shift_ms + 1) + " ms leaves every year a run can write: " +
                  range);
}

// The result is a distance, 0 when nothing moves back: 100 with -250 puts the duplicate at -150,
// so 150; -100 with 250 puts it at +150, so the first offset's 100 stands.
TEST(mark_shift, goes_back_as_far_as_its_lowest_offset) {
    const struct {
        mark_shift shift;
        std::int64_t back_ms;
    } cases[] = {
        {{100}, 0}, {{-100}, 100}, {{100, -250}, 150}, {{-100, 250}, 100}, {{-100, -250}, 350}, {{0, 250}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shift.furthest_back_ms(), c.back_ms) << c.shift.name_suffix();
}

}  // namespace
}  // namespace rnxmark
