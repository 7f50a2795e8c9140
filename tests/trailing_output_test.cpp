// The output written behind the first read: on files of several read
// blocks, it must give the bytes and the log of a run that writes the
// output after the read, and be kept only where it lines up with the plan.
#include <gtest/gtest.h>

#include <cstdio>

#include "memory_bytes.h"
#include "platform_expectations.h"
#include "recording_log.h"
#include "run.h"
#include "shift_of.h"

namespace rnxmark {
namespace {

using testing::recording_log;

// A flight of `seconds` seconds at 10 epochs a second, four satellites each,
// a valid mark every 2.3 s and an invalid one with its comment every 31 s,
// in the platform's own line ends. `late_mark_at`: a mark written there (in
// seconds) whose time is ten minutes earlier, as a receiver that held it
// back would write it.
std::string flight(int seconds, int late_mark_at = -1) {
    const auto time_line = [](long long tenths, const char* flag_count) {
        const long long s = tenths / 10'000'000;
        char line[64];
        std::snprintf(line, sizeof line, "> 2026 06 01 %02lld %02lld %02lld.%07lld%s", 10 + s / 3600, s / 60 % 60,
                      s % 60, tenths % 10'000'000, flag_count);
        return std::string(line) + "\n";
    };
    std::string text =
        "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n"
        "rnxmark test                            20260601 100000 UTC PGM / RUN BY / DATE\n"
        "MARKER                                                      MARKER NAME\n"
        "                                                            END OF HEADER\n";
    long long next_mark = 23'000'000;
    long long next_invalid = 310'000'000;
    for (long long t = 0; t < seconds * 10'000'000LL; t += 1'000'000) {
        text += time_line(t, "  0  4");
        for (int sat = 1; sat <= 4; ++sat) {
            char obs[96];
            std::snprintf(obs, sizeof obs, "G%02d  2%07lld.%03d 6  1%07lld.%03d 6      %07lld.%03d\n", sat,
                          t / 1000 % 10'000'000, sat * 7 % 1000, t / 997 % 10'000'000, sat * 13 % 1000,
                          t / 991 % 10'000'000, sat * 17 % 1000);
            text += obs;
        }
        if (t + 1'000'000 > next_mark) {
            text += time_line(next_mark, "  5  0");
            next_mark += 23'000'000;
        }
        if (t + 1'000'000 > next_invalid) {
            text += time_line(next_invalid, "  5  1");
            text += "INVALID TIME MARK                                           COMMENT\n";
            next_invalid += 310'000'000;
        }
        if (t == late_mark_at * 10'000'000LL) text += time_line(t - 6'000'000'000LL, "  5  0");
    }
    return testing::native(text);
}

struct trail_case {
    const char* what;
    run_settings settings;
    int late_mark_at;
    bool kept;  // what was written behind the read is kept
};

TEST(trailing_output, gives_the_bytes_and_log_of_a_run_that_writes_after_the_read) {
    const trail_case cases[] = {
        {"offset", {"", testing::shift_of(100, false, 0)}, -1, true},
        {"no offset", {"", testing::shift_of(0, false, 0)}, -1, true},
        {"duplicates later", {"", testing::shift_of(100, true, 250)}, -1, true},
        {"duplicates earlier", {"", testing::shift_of(100, true, -250)}, -1, true},
        {"marks a minute back", {"", testing::shift_of(-60'000, true, 250)}, -1, true},
        // Before every epoch, the last ones read before the epochs
        // remembered: placed by reading again, after the read; only the
        // header goes ahead.
        {"marks two hours back", {"", testing::shift_of(-7'200'000, false, 0)}, -1, true},
        // Read once the output is written past its place.
        {"a mark read ten minutes late", {"", testing::shift_of(100, false, 0)}, 1100, false},
    };
    const std::string plain = flight(1500);
    ASSERT_GT(plain.size(), std::size_t{3} << 20) << "the file must span several read blocks";
    for (const trail_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = c.late_mark_at < 0 ? plain : flight(1500, c.late_mark_at);
        recording_log after_log;
        run_options after;
        after.trail_from = UINT64_MAX;
        const testing::memory_run expected = testing::run_in_memory(input, c.settings, after_log, after);
        ASSERT_EQ(expected.outcome, run_outcome::written) << expected.error;

        recording_log behind_log;
        run_options behind;
        behind.trail_from = 0;
        bool kept = !c.kept;
        behind.trailed = &kept;
        const testing::memory_run run = testing::run_in_memory(input, c.settings, behind_log, behind);
        ASSERT_EQ(run.outcome, run_outcome::written) << run.error;
        EXPECT_EQ(kept, c.kept);
        EXPECT_TRUE(run.output == expected.output) << "the outputs differ";
        EXPECT_EQ(behind_log.text, after_log.text);
        EXPECT_EQ(behind_log.progress, after_log.progress);
    }
}

// Line ends that are not the platform's: rewritten behind the read when the
// first block shows them, written after the read when a later one does.
TEST(trailing_output, line_ends_not_the_platforms_are_rewritten) {
    const std::string end = testing::native("\n");
    const std::string other = end == "\n" ? "\r\n" : "\n";
    const std::string plain = flight(1500);
    const auto other_at = [&](double share) {
        std::string text = plain;
        const std::size_t at = text.find(end, static_cast<std::size_t>(static_cast<double>(text.size()) * share));
        return text.replace(at, end.size(), other);
    };
    std::string all_other;
    for (std::size_t from = 0, at; (at = plain.find(end, from)) != std::string::npos; from = at + end.size())
        all_other += plain.substr(from, at - from) + other;
    const std::pair<std::string, bool> cases[] = {
        {other_at(0.1), true}, {other_at(0.6), false}, {all_other, true}};
    for (const auto& [input, kept_expected] : cases) {
        recording_log log;
        run_options options;
        options.trail_from = 0;
        bool kept = !kept_expected;
        bool copied = true;
        options.trailed = &kept;
        options.copied = &copied;
        const testing::memory_run run = testing::run_in_memory(input, {"", testing::shift_of(100, true, 250)}, log, options);
        ASSERT_EQ(run.outcome, run_outcome::written) << run.error;
        EXPECT_EQ(kept, kept_expected);
        EXPECT_FALSE(copied);
        recording_log after_log;
        run_options after;
        after.trail_from = UINT64_MAX;
        const testing::memory_run expected = testing::run_in_memory(input, {"", testing::shift_of(100, true, 250)}, after_log, after);
        EXPECT_TRUE(expected.output == run.output) << "the outputs differ";
        EXPECT_EQ(log.text, after_log.text);
    }
}

TEST(trailing_output, a_stop_asked_while_the_rest_is_written_ends_the_run) {
    const std::string input = flight(1500);
    recording_log log;
    // The refreshes before the output: loading, and the progress's first.
    log.on_refresh = [](int n) { return n < 40; };
    run_options options;
    options.trail_from = 0;
    const testing::memory_run run = testing::run_in_memory(input, {"", testing::shift_of(100, false, 0)}, log, options);
    EXPECT_FALSE(run.outcome);
    EXPECT_EQ(run.error, "stopped before the end");
    EXPECT_TRUE(run.output.empty());
}

}  // namespace
}  // namespace rnxmark
