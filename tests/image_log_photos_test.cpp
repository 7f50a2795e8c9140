// A flight whose marks come from its drone's image log is checked as one
// whose marks are in the file: the marks' own pattern, the photos (by their
// numbers in the log where the names carry them) and the marks list. The
// suite runs with TZ=UTC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <tuple>

#include "exif_photo.h"
#include "flight_file.h"
#include "image_log_file.h"
#include "photos/photo_check.h"
#include "photos/photo_folder.h"
#include "photos/photo_numbers.h"
#include "recording_log.h"
#include "run.h"
#include "temp_folder.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

using namespace std::chrono;
using lines_t = std::vector<std::string>;
using testing::recording_log;
using testing::temp_folder;
using testing::write_file;

// 2026-06-01 10:00:00 GPS time is second 122400 of GPS week 2421.
constexpr std::int64_t week = 2421;
constexpr double ten_o_clock_of_week = 122400;
// The camera's clock: two hours and half a second ahead of GPS time.
constexpr double camera_ahead = 2 * 3600 + 0.5;

// The image log of photos taken `seconds` after 10:00:00, numbered from 1.
std::string image_log_at(const std::vector<double>& seconds) {
    std::vector<testing::log_photo> photos;
    for (const double s : seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", ten_o_clock_of_week + s);
        photos.push_back({photos.size() + 1, text, week});
    }
    return testing::image_log_text(photos);
}

// A RINEX file without marks, an epoch a second from 10:00:00 to past the
// last photo, and the image log beside it.
void write_flight(const std::filesystem::path& dir, const std::vector<double>& shots) {
    const sys_time<milliseconds> ten{sys_days{year{2026} / June / 1} + hours{10}};
    write_file(dir / "100_0138_Rinex.obs",
               testing::rinex_without_marks(ten, static_cast<int>(shots.back()) + 2, seconds{1}));
    write_file(dir / "100_0138_Timestamp.MRK", image_log_at(shots));
}

// A photo taken `seconds` after 10:00:00 GPS time, by the camera's clock.
void write_photo(const std::filesystem::path& file, double seconds) {
    std::filesystem::create_directories(file.parent_path());
    write_file(file, testing::jpeg_with_exif(testing::tags_at(10 * 3600 + seconds + camera_ahead)));
}

struct checked {
    check_outcome outcome;
    lines_t after_counts;  // the log from the marks' counts on, without the last line
    marks_report report;
};

checked check_flight(const std::filesystem::path& dir, const photo_folder* photos, std::int64_t offset = 0) {
    recording_log log;
    run_settings settings;
    settings.log_file = (dir / "100_0138_Rinex.obs").string();
    settings.shift.offset = offset;
    checked c{};
    const check_outcome outcome = check(settings, log, {.photos = photos, .report = &c.report});
    c.outcome = outcome;
    const lines_t lines = log.lines();
    const auto counts = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.starts_with("time marks, valid:"); });
    EXPECT_NE(counts, lines.end()) << log.text;
    EXPECT_EQ(lines.back(), "check finished");
    if (counts != lines.end()) c.after_counts.assign(counts + 1, lines.end() - 1);
    return c;
}

TEST(image_log_flight, its_marks_are_counted_in_the_logs_order_with_their_times_and_numbers) {
    temp_folder dir;
    const std::vector<double> shots = testing::steady_marks(12);
    write_flight(dir.path(), shots);
    const checked c = check_flight(dir.path(), nullptr, -40);
    EXPECT_EQ(c.outcome, check_outcome::agrees);
    EXPECT_EQ(c.after_counts, lines_t{});
    ASSERT_EQ(c.report.marks.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        const flight_mark& m = c.report.marks[i];
        EXPECT_EQ(m.number, i + 1);
        EXPECT_EQ(m.logged_number, i + 1);
        EXPECT_TRUE(m.valid);
        ASSERT_TRUE(m.time && m.shifted);
        char at[40];
        std::snprintf(at, sizeof at, "2026-06-01 10:00:%010.7f", shots[i]);
        EXPECT_EQ(time_text(*m.time), at);
        std::snprintf(at, sizeof at, "2026-06-01 10:00:%010.7f", shots[i] - 0.04);
        EXPECT_EQ(time_text(*m.shifted), at);
    }
}

TEST(image_log_flight, the_marks_own_pattern_finds_a_lost_mark_and_a_second_trigger) {
    std::vector<double> lost = testing::steady_marks(30);
    lost.erase(lost.begin() + 12);
    std::vector<double> twice = testing::steady_marks(30);
    twice.insert(twice.begin() + 20, twice[19] + 0.006);
    const struct {
        std::vector<double> shots;
        check_outcome outcome;
        lines_t said;
    } cases[] = {
        {testing::steady_marks(30), check_outcome::agrees, {}},
        {lost, check_outcome::disagrees,
         {"time marks likely missing: 1, the first after mark 12 at 2026-06-01 10:00:27.2500000: 4.00 s where "
          "marks come every 2.00 s"}},
        {twice, check_outcome::disagrees,
         {"time marks closer than 0.5 s to the one before: 1, mark 21 at 2026-06-01 10:00:43.2560000, 6 ms after "
          "mark 20"}},
    };
    for (const auto& c : cases) {
        temp_folder dir;
        write_flight(dir.path(), c.shots);
        const checked found = check_flight(dir.path(), nullptr);
        EXPECT_EQ(found.outcome, c.outcome);
        EXPECT_EQ(found.after_counts, c.said);
    }
}

TEST(photo_sequence_number, is_the_last_run_of_digits_of_the_file_name) {
    const struct {
        const char* name;
        std::optional<std::uint64_t> number;
    } cases[] = {
        {"DJI_0812.JPG", 812},
        {"DJI_20260601101500_0812_V.JPG", 812},
        {"DCIM/100_0138/DJI_0005.JPG", 5},
        {"DCIM\\100MEDIA\\DJI_0999.jpg", 999},
        {"DSC01234.ARW", 1234},
        {"IMG_7.jpeg", 7},
        {"0812.JPG", 812},
        {"DJI_0812", 812},
        {"DJI_0000.JPG", 0},
        {"DCIM/100MEDIA/panorama.JPG", std::nullopt},
        {"DJI_20260601101500.JPG", std::nullopt},  // a date and time, no count
        {"DJI_1234567.JPG", std::nullopt},
        {"DJI_.JPG", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(photo_sequence_number(c.name), c.number) << c.name;
}

// Twelve photos of the log; the files on the card as each case has them.
TEST(image_log_flight, photos_are_matched_by_their_numbers_in_the_image_log) {
    const std::vector<double> shots = testing::steady_marks(12);
    const auto dji = [](int n) {
        char name[32];
        std::snprintf(name, sizeof name, "DJI_%04d.JPG", n);
        return std::string(name);
    };
    // The photos' times are to the hundredth: the clock is put mid their
    // step, 5 ms on.
    const std::string clean_summary[] = {"camera clock: GPS time + 2 h 0 min 0.51 s",
                                         "photos: 12, time marks: 12, matched: 12", "residuals: rms 0 ms, largest 0 ms"};
    struct card_photo {
        std::string name;
        double taken;
    };
    std::vector<card_photo> every, long_names, unnumbered, one_each_way;
    for (int n = 1; n <= 12; ++n) {
        const double t = shots[static_cast<std::size_t>(n - 1)];
        every.push_back({"DCIM/100_0138/" + dji(n), t});
        char name[48];
        std::snprintf(name, sizeof name, "DJI_202606011200%02d_%04d_V.JPG", static_cast<int>(t), n);
        long_names.push_back({name, t});
        unnumbered.push_back({"shot_" + std::string(1, static_cast<char>('a' + n)) + ".JPG", t});
        // Photo 7 is not on the card; DJI_0020, which the log does not
        // have, was taken just when photo 7 was: its time would pair it.
        if (n != 7) one_each_way.push_back({dji(n), t});
    }
    one_each_way.push_back({dji(20), shots[6] + 0.01});
    const struct {
        const char* name;
        std::vector<card_photo> photos;
        check_outcome outcome;
        lines_t said;
    } cases[] = {
        {"every_photo", every, check_outcome::agrees,
         {"photos matched by their numbers in the image log", clean_summary[0], clean_summary[1], clean_summary[2]}},
        {"names_with_a_date", long_names, check_outcome::agrees,
         {"photos matched by their numbers in the image log", clean_summary[0], clean_summary[1], clean_summary[2]}},
        {"a_photo_without_a_line_and_a_line_without_a_photo", one_each_way, check_outcome::disagrees,
         {"photos matched by their numbers in the image log", clean_summary[0],
          "photos: 12, time marks: 12, matched: 11", "residuals: rms 0 ms, largest 0 ms", "photos without a time mark: 1",
          "photo without a time mark: \"DJI_0020.JPG\", taken 2026-06-01 12:00:17.7600000 by the camera's clock, "
          "2026-06-01 10:00:17.2600000 GPS time",
          "time marks without a photo: 1",
          "time mark without a photo: mark 7 at 2026-06-01 10:00:17.2500000, photo 7 of the image log"}},
        {"names_without_numbers", unnumbered, check_outcome::agrees,
         {"photos matched by their capture times: no photo's name carries a number of the image log",
          clean_summary[0], clean_summary[1], clean_summary[2],
          "next best camera clock: GPS time + 1 h 59 min 58.51 s, 1 pair fewer, residuals 0 ms against 0 ms: far "
          "less likely"}},
    };
    for (const auto& c : cases) {
        temp_folder dir;
        write_flight(dir.path(), shots);
        for (const card_photo& p : c.photos) write_photo(dir / "card" / p.name, p.taken);
        const photo_folder folder = read_photo_folder(dir / "card");
        const checked found = check_flight(dir.path(), &folder);
        EXPECT_EQ(found.outcome, c.outcome) << c.name;
        EXPECT_EQ(found.after_counts, c.said) << c.name;
        ASSERT_TRUE(found.report.photos) << c.name;
        if (found.report.photos->by != matched_by::log_numbers) continue;
        for (const auto& [m, p] : found.report.photos->pairs)
            EXPECT_EQ(photo_sequence_number(folder.photos[p].name), found.report.marks[m].logged_number) << c.name;
    }
}

// A flight of `count` shots `interval` apart from `start` seconds after
// midnight, from an image log numbered from 1.
std::vector<flight_mark> logged_flight(double start, int count, double interval) {
    std::vector<flight_mark> marks;
    for (std::uint64_t n = 1; n <= static_cast<std::uint64_t>(count); ++n) {
        const fine_epoch_time t = local_days{year{2026} / June / 1} +
                                  tenths_of_us{std::llround((start + interval * static_cast<double>(n)) * 1e7)};
        const std::string line = time_mark_line(t);
        std::vector<timed_mark> placed;
        marks.push_back(valid_flight_mark(n, line, {line}, placed));
        marks.back().logged_number = n;
    }
    return marks;
}

// Two flights' folders on one card, both numbered from DJI_0001, the camera
// clock 3 h 11 s ahead, photo times in whole seconds.
photo_folder card_of(const std::vector<std::pair<std::string, const std::vector<flight_mark>*>>& flights) {
    photo_folder card;
    for (const auto& [folder, flight] : flights) {
        for (const flight_mark& m : *flight) {
            const auto camera = floor<seconds>(m.time->window + seconds{3 * 3600 + 11});
            char name[48];
            std::snprintf(name, sizeof name, "DJI_%04llu.JPG", static_cast<unsigned long long>(m.number));
            card.photos.push_back({folder + name, {camera, false}});
        }
    }
    std::stable_sort(card.photos.begin(), card.photos.end(),
                     [](const photo& a, const photo& b) { return a.time.clock < b.time.clock; });
    return card;
}

// Each flight takes the photos with its numbers that its camera clock puts
// at its marks, and counts the other flight's as outside it.
TEST(image_log_flight, numbers_that_two_flights_share_go_to_the_flight_whose_clock_they_keep) {
    const std::vector<flight_mark> morning = logged_flight(10 * 3600.0, 20, 2.5);
    const std::vector<flight_mark> afternoon = logged_flight(14 * 3600.0 + 7.3, 25, 3.0);
    const photo_folder card = card_of({{"100_0138/", &morning}, {"100_0139/", &afternoon}});
    for (const auto& [folder, flight, others] :
         {std::tuple{"100_0138/", &morning, 25u}, std::tuple{"100_0139/", &afternoon, 20u}}) {
        const marks_photos match = match_photos(*flight, card);
        EXPECT_EQ(match.by, matched_by::log_numbers);
        EXPECT_TRUE(match.agrees());
        ASSERT_EQ(match.pairs.size(), flight->size());
        for (const auto& [m, p] : match.pairs) {
            EXPECT_TRUE(card.photos[p].name.starts_with(folder)) << card.photos[p].name;
            EXPECT_EQ(photo_sequence_number(card.photos[p].name), (*flight)[m].logged_number);
        }
        EXPECT_EQ(match.photos_outside, others);
        EXPECT_NEAR(static_cast<double>(match.clock_offset) / 1e6, 3 * 3600 + 11, 0.5);
    }

    // Two flights alike shot for shot: their numbers cannot tell which
    // photos are whose, and the log says how they were matched instead.
    const std::vector<flight_mark> again = logged_flight(14 * 3600.0 + 7.3, 20, 2.5);
    const marks_photos alike = match_photos(morning, card_of({{"100_0138/", &morning}, {"100_0139/", &again}}));
    EXPECT_EQ(alike.by, matched_by::capture_times);
    EXPECT_EQ(photo_summary_lines(alike).front(),
              "photos matched by their capture times: the image log's numbers fit the photos of two flights alike");
}

}  // namespace
}  // namespace rnxmark
