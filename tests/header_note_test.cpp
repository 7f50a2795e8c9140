/*
 * Checks the RINEX header line that records an applied offset, and the time text written into it,
 * which an environment variable can pin so that repeated runs give the same bytes.
 */
#include "rinex/header_note.h"

#include <gtest/gtest.h>

#include "environment.h"

namespace rnxmark {
namespace {

TEST(header_note, zero_fills_after_the_sign) {
    const std::string when = "2026-06-01 10:15:00";
    // The sign counts towards the four places, so -5 becomes -005; longer numbers are kept whole.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0000"}, {25, "0025"}, {-5, "-005"}, {-500, "-500"}, {12345, "12345"}, {-5000, "-5000"}};
    for (const auto& [number, digits] : cases)
        EXPECT_EQ(header_note(manipulation_prefix, number, when),
                  std::string("event manipulation: ") + digits + " [ms] offset, " + when + "   COMMENT");
}

TEST(header_note, puts_the_label_in_column_61_with_four_digits) {
    const std::string note = header_note(duplication_prefix, 250, "2026-06-01 10:15:00");
    EXPECT_EQ(note, "event duplication:  0250 [ms] offset, 2026-06-01 10:15:00   COMMENT");
    // find counts from 0, so 60 is column 61: 20 + 4 + 14 + 19 + 3 characters come before it.
    EXPECT_EQ(note.find("COMMENT"), 60u);
}

TEST(note_time_text, follows_source_date_epoch_in_local_time) {
    // The suite runs with TZ=UTC.
    ASSERT_TRUE(testing::set_environment("SOURCE_DATE_EPOCH", "1780300800"));
    EXPECT_EQ(note_time_text(), "2026-06-01 08:00:00");
    ASSERT_TRUE(testing::set_environment("SOURCE_DATE_EPOCH", "0"));
    EXPECT_EQ(note_time_text(), "1970-01-01 00:00:00");
    ASSERT_TRUE(testing::unset_environment("SOURCE_DATE_EPOCH"));
    EXPECT_EQ(note_time_text().size(), 19u);
    EXPECT_NE(note_time_text(), "1970-01-01 00:00:00");
    // Later tests in the process see the pinned time again.
    ASSERT_TRUE(testing::set_environment("SOURCE_DATE_EPOCH", "1780300800"));
}

}  // namespace
}  // namespace rnxmark
