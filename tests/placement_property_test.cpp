// Random small files built from the lines that make placing marks hard: one-
// and two-digit fields that let a window carry five or six decimals, marks
// at or a tenth of a microsecond from an epoch, epochs out of order, other
// years, unreadable windows, invalid marks and their comments anywhere, and
// every kind of line end. Each run, copying and rewriting alike, must give
// the bytes the plain in-memory passes give.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "rinex/line_kinds.h"
#include "memory_bytes.h"
#include "files/platform.h"
#include "platform_expectations.h"
#include "recording_log.h"
#include "reference_passes.h"
#include "run.h"
#include "rinex/time_marks.h"
#include "shift_of.h"

namespace rnxmark {
namespace {

using testing::recording_log;
using testing::reference_run;

class file_maker {
public:
    explicit file_maker(std::uint32_t seed) : random_(seed) {}

    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    // A field of two characters, or now and then of one where the value
    // allows it; every character saved goes to the seconds' decimals.
    std::string field(int value, int& saved) {
        char text[16];
        if (value < 10 && pick(4) == 0) {
            ++saved;
            std::snprintf(text, sizeof text, "%d", value);
        } else {
            std::snprintf(text, sizeof text, pick(2) ? "%02d" : "%2d", value);
        }
        return text;
    }

    // "> 2019 06 12 10 15 30.1234567  F CCC" with the given time in tenths of
    // a microsecond after 10:15:00.
    std::string epoch_line(long long tenths, const char* flag_count) {
        int saved = 0;
        std::string line = "> ";
        line += pick(12) == 0 ? "1999" : "2019";
        for (const int value : {6, 12, 10, 15}) line.append(" ").append(field(value, saved));
        line.append(" ");
        line += field(static_cast<int>(tenths / 10'000'000 % 60), saved) + ".";
        char decimals[16];
        std::snprintf(decimals, sizeof decimals, "%07lld", tenths % 10'000'000);
        line += decimals;
        line.append(static_cast<std::size_t>(saved), '0');  // so the flag keeps its column
        if (pick(40) == 0) line[8] = 'x';                   // a window that does not read
        return line + flag_count;
    }

    static constexpr const char* other_comment =
        " CAMERA 1 SHUTTER FAILED                                    COMMENT";

    std::string file() {
        std::vector<std::string> lines;
        for (int i = pick(5); i > 0; --i) lines.push_back(i % 2 ? "     3.04           OBSERVATION DATA" : "H");
        long long epoch = 300'000'000;  // 10:15:30
        for (int i = pick(40); i > 0; --i) {
            switch (pick(9)) {
                case 0:
                case 1:
                case 2:
                    // Mostly forward, sometimes back, sometimes the same.
                    epoch += (pick(6) == 0 ? -1 : 1) * pick(3) * (pick(2) ? 1'000'000 : 1);
                    lines.push_back(epoch_line(epoch, "  0  1"));
                    lines.push_back("G01  20669383.298 6");
                    break;
                case 3:
                case 4:
                    lines.push_back(epoch_line(epoch + (pick(3) - 1) * (pick(2) ? 1 : 1000 * pick(500)),
                                               "  5  0"));
                    break;
                case 5:
                    lines.push_back(epoch_line(epoch + pick(5'000'000), pick(2) ? "  5  1" : pick(2) ? "  5  0 " : "  5  0\t"));
                    // Its record: the comment, another one, or no record at all.
                    if (pick(3) == 0) lines.emplace_back(invalid_mark_comment);
                    else if (pick(2)) lines.push_back(other_comment);
                    break;
                case 6: lines.emplace_back(invalid_mark_comment); break;
                case 7:
                    // An event with records: they stay with it, whatever they say.
                    lines.push_back(epoch_line(epoch + 1, pick(2) ? "  5  2" : "  4  2"));
                    for (int r = pick(3); r > 0; --r)
                        lines.push_back(pick(2) ? std::string(invalid_mark_comment) : epoch_line(epoch, "  5  0"));
                    break;
                default: lines.push_back("G02  2066938" + std::to_string(pick(10)) + ".298 6");
            }
        }
        const int style = pick(3);  // LF, CR LF, or a mix with lone CRs
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            if (i + 1 == lines.size() && pick(3) == 0) break;
            const int end = style == 2 ? pick(3) : style;
            text += end == 0 ? "\n" : end == 1 ? "\r\n" : "\r";
        }
        return text;
    }

    run_settings settings() {
        const auto offset = [&] {
            switch (pick(8)) {
                case 0: return std::int64_t{0};
                case 1: return static_cast<std::int64_t>(pick(2'000'001)) - 1'000'000;
                case 2: return std::int64_t{400'000'000'000'000};  // beyond the calendar
                default: return static_cast<std::int64_t>(pick(5001)) - 2500;
            }
        };
        const std::int64_t first = offset();
        const bool duplicate = pick(2) == 0;
        const std::int64_t second = offset();
        return {"", testing::shift_of(first, duplicate, second)};
    }

private:
    std::mt19937 random_;
};

// Under a sanitizer, and under Wine, every run costs several times as much;
// the native release build goes through the whole set.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool instrumented = true;
#else
constexpr bool instrumented = false;
#endif
const int rounds = instrumented || testing::runs_are_emulated() ? 400 : 2000;

TEST(placement, both_ways_give_what_the_passes_give_on_random_files) {
    file_maker maker(20261216);
    int copied = 0;
    int rewritten = 0;
    int written = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string input = maker.file();
        run_settings s = maker.settings();
        const testing::reference_result expected =
            reference_run(input, s, std::string(platform::native_line_end()));
        // Copying, also with the output written behind the first read (each
        // file is one read block, so it is handed on once the whole file is
        // read, as far as a random margin lets it).
        for (const int way : {0, 1, 2}) {
            const bool may_copy = way != 2;
            recording_log log;
            bool did_copy = false;
            run_options options{may_copy, &did_copy};
            options.trail_from = way == 1 ? 0 : UINT64_MAX;
            options.trail_margin_ms = maker.pick(3000);
            const testing::memory_run run = testing::run_in_memory(input, s, log, options);
            const bool failed = !run.outcome;
            std::ostringstream context;
            context << "round " << round << (may_copy ? ", copying allowed" : "")
                    << (way == 1 ? ", written behind the read" : "") << ", offsets " << s.shift.offset
                    << " " << (s.shift.duplicate ? std::to_string(*s.shift.duplicate) : "-") << ", input:\n"
                    << input;
            ASSERT_EQ(failed, expected.failed) << context.str();
            if (failed) continue;
            ASSERT_EQ(run.outcome, expected.outcome) << context.str();
            if (run.outcome != run_outcome::written) continue;
            ASSERT_EQ(run.output, expected.output) << context.str();
            ++written;
            (did_copy ? copied : rewritten) += 1;
        }
    }
    // Both ways were taken often enough to mean something.
    EXPECT_GT(copied, rounds / 10);
    EXPECT_GT(rewritten, rounds / 3);
    EXPECT_GT(written, rounds * 2 / 3);
}

}  // namespace
}  // namespace rnxmark
