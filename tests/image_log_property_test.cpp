// Random image logs beside random RINEX files without marks: every photo
// must come back as a mark at exactly its GPS time plus the offset (its
// duplicate plus both offsets), read back by this test's own reading of the
// line, and the output must be what the plain in-memory passes make of the
// same RINEX file with those marks written into it, but for the note that
// names the image log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "rinex/epoch_time.h"
#include "image_log_file.h"
#include "files/platform.h"
#include "recording_log.h"
#include "reference_passes.h"
#include "run.h"
#include "files/run_paths.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

using namespace std::chrono;
using testing::image_log_text;
using testing::log_photo;
using testing::read_file;
using testing::recording_log;
using testing::reference_run;
using testing::rinex_without_marks;
using testing::temp_folder;
using testing::write_file;

using tenths = duration<std::int64_t, std::ratio<1, 10'000'000>>;
using calendar_time = sys_time<tenths>;

constexpr sys_days gps_start{1980y / 1 / 6};

// The way back, from the calendar to the log's GPS week and seconds.
log_photo photo_at(std::uint64_t number, calendar_time t, bool seven_decimals) {
    const std::int64_t since = (t - gps_start).count();
    const std::int64_t week_ticks = std::int64_t{7} * 86400 * 10'000'000;
    const std::int64_t of_week = since % week_ticks;
    char seconds[32];
    if (seven_decimals)
        std::snprintf(seconds, sizeof seconds, "%lld.%07lld", static_cast<long long>(of_week / 10'000'000),
                      static_cast<long long>(of_week % 10'000'000));
    else
        std::snprintf(seconds, sizeof seconds, "%lld.%06lld", static_cast<long long>(of_week / 10'000'000),
                      static_cast<long long>(of_week % 10'000'000 / 10));
    return {number, seconds, since / week_ticks, 50};
}

// A mark line as a receiver writes it, zero-padded.
std::string receiver_mark(calendar_time t) {
    const sys_days day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss<tenths> time{t - day};
    char line[64];
    std::snprintf(line, sizeof line, "> %04d %02u %02u %02d %02d %02d.%07lld  5  0\n", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
    return line;
}

// The time of every mark line of an output, read column by column.
std::vector<calendar_time> mark_times(const std::string& output) {
    std::vector<calendar_time> times;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        std::string line = output.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.starts_with('>') || !line.ends_with("  5  0")) continue;
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        char decimals[8] = {};
        EXPECT_EQ(std::sscanf(line.c_str(), "> %d %d %d %d %d %d.%7[0-9]", &y, &mo, &d, &h, &mi, &s, decimals), 7)
            << line;
        EXPECT_EQ(std::string(decimals).size(), 7u) << line;
        times.push_back(sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s} +
                        tenths{std::atoll(decimals)});
    }
    return times;
}

TEST(image_log_property, every_photo_comes_back_at_its_gps_time_plus_the_offset) {
    std::mt19937 random(20261216);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Every other file ends a few seconds into a GPS week, whose first
        // photos then have small seconds and the next week's number.
        const sys_time<milliseconds> first =
            round % 2 == 0 ? sys_days{2026y / 2 / 8} - seconds{pick(20)}
                           : sys_days{2019y / 1 / 1} + days{pick(4000)} + milliseconds{pick(86'000'000)};
        const int epochs = 1 + pick(60);
        const milliseconds step{200 * (1 + pick(5))};
        const std::string rinex = rinex_without_marks(first, epochs, step);

        // Photos from a little before the first epoch to a little after the
        // last, in order, some at the same time as the one before.
        const int count = 1 + pick(12);
        std::vector<calendar_time> times;
        calendar_time t = time_point_cast<tenths>(first) - milliseconds{1500};
        for (int i = 0; i < count; ++i) {
            if (i == 0 || pick(8) != 0) t += tenths{pick(2 * (epochs * step.count() + 3000) / count * 10'000)};
            times.push_back(round % 3 == 0 ? t : calendar_time(floor<microseconds>(t)));
        }
        std::vector<log_photo> photos;
        std::string rinex_with_marks = rinex;
        std::uint64_t number = pick(100);
        for (const calendar_time& at : times) {
            number += 1 + pick(3);
            photos.push_back(photo_at(number, at, round % 3 == 0));
            rinex_with_marks += receiver_mark(at);
        }

        run_settings settings;
        settings.shift.offset = pick(3001) - 1500;
        if (pick(2) == 0) settings.shift.duplicate = pick(1001) - 500;
        temp_folder dir;
        write_file(dir / "DJI_0001_Rinex.obs", rinex);
        write_file(dir / "DJI_0001_Timestamp.MRK", image_log_text(photos));
        settings.log_file = (dir / "DJI_0001_Rinex.obs").string();
        recording_log log;
        ASSERT_EQ(run(settings, log), run_outcome::written) << log.text;
        const std::string output = read_file(
            output_path(dir / "DJI_0001_Rinex.obs", settings.shift));

        std::vector<calendar_time> expected;
        for (const calendar_time& at : times) {
            expected.push_back(at + milliseconds{settings.shift.offset});
            if (settings.shift.duplicate) expected.push_back(at + milliseconds{settings.shift.duplicates_ms()});
        }
        std::vector<calendar_time> written = mark_times(output);
        std::sort(expected.begin(), expected.end());
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, expected);

        const testing::reference_result reference =
            reference_run(rinex_with_marks, settings, std::string(platform::native_line_end()));
        ASSERT_FALSE(reference.failed);
        std::string without_source_note = output;
        const std::size_t note = without_source_note.find("event source:");
        ASSERT_NE(note, std::string::npos);
        without_source_note.erase(note, without_source_note.find('\n', note) + 1 - note);
        EXPECT_EQ(without_source_note, reference.output);
    }
}

}  // namespace
}  // namespace rnxmark
