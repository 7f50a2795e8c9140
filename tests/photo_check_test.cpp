#include "photos/photo_check.h"

#include <gtest/gtest.h>

#include "mark_time.h"

#include <cmath>
#include <cstdio>

#include "photos/marks_csv.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

using lines_t = std::vector<std::string>;

constexpr double hour = 3600;


// A mission at 10:00 GPS time: three lines of 30 shots 2 s apart with a few
// ms of jitter, 20 s turns between them.
std::vector<double> mission(double start = 10 * hour, int shots = 90, int per_line = 30, double interval = 2.0) {
    std::vector<double> t;
    for (int i = 0; i < shots; ++i)
        t.push_back(start + 5.25 + interval * i + (i / per_line) * 18.0 + 0.003 * std::sin(i * 1.7));
    return t;
}

std::vector<flight_mark> marks_at(const std::vector<double>& seconds) {
    std::vector<flight_mark> marks;
    for (const double s : seconds) marks.push_back({marks.size() + 1, true, testing::mark_time_at(s), testing::mark_time_at(s)});
    return marks;
}

// The camera's photo of each shot, its clock `offset` seconds ahead of GPS
// time, with tens of ms of jitter; named DSC00001.JPG on.
photo_folder photos_of(const std::vector<double>& shots, double offset, bool whole_seconds = false, int first = 1) {
    photo_folder folder;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const double t = shots[i] + offset + 0.03 * std::sin(static_cast<double>(i) * 2.3);
        const auto us = std::chrono::microseconds{std::llround((whole_seconds ? std::floor(t) : t) * 1e6)};
        char name[32];
        std::snprintf(name, sizeof name, "DSC%05d.JPG", first + static_cast<int>(i));
        capture_time time{epoch_time{std::chrono::sys_days{std::chrono::year{2026} / 6 / 1}.time_since_epoch()} + us,
                          !whole_seconds};
        time.step_us = whole_seconds ? 1'000'000 : 1;  // to the microsecond
        folder.photos.push_back({name, time});
    }
    return folder;
}

std::vector<double> without(std::vector<double> t, std::size_t i) {
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
    return t;
}

lines_t all_lines(const marks_photos& match, const std::vector<flight_mark>& marks, const photo_folder& folder) {
    lines_t lines = photo_summary_lines(match);
    for (std::string& line : photo_problem_lines(match, marks, folder)) lines.push_back(std::move(line));
    return lines;
}

TEST(photo_check, a_flight_where_nothing_is_wrong) {
    const double offset = 1 * hour + 59 * 60 + 42.61;
    const std::vector<flight_mark> marks = marks_at(mission());
    const photo_folder folder = photos_of(mission(), offset);
    const marks_photos match = match_photos(marks, folder);
    EXPECT_TRUE(match.agrees());
    EXPECT_EQ(match.pairs.size(), 90u);
    for (const auto& [m, p] : match.pairs) EXPECT_EQ(folder.photos[p].name.substr(3, 5), std::to_string(m + 100001).substr(1));
    const lines_t lines = all_lines(match, marks, folder);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "camera clock: GPS time + 1 h 59 min 42.61 s");
    EXPECT_EQ(lines[1], "photos: 90, time marks: 90, matched: 90");
    // The clock a shot earlier pairs all but the last mark of each line, its
    // pairs as close: three pairs fewer at the price of six faults.
    EXPECT_EQ(lines[2], "residuals: rms 21 ms, largest 30 ms");
    EXPECT_EQ(lines[3], "next best camera clock: GPS time + 1 h 59 min 40.61 s, 3 pairs fewer, residuals 21 ms against "
                        "21 ms: far less likely");
    EXPECT_LE(match.largest_residual, 40'000);
}

TEST(photo_check, lost_marks_lost_photos_and_double_triggers_are_named) {
    const double offset = -7 * hour + 0.37;
    const std::vector<double> shots = mission();
    std::vector<double> doubled = shots;
    doubled.insert(doubled.begin() + 30, shots[29] + 0.004);
    const struct {
        std::vector<double> marks;
        photo_folder folder;
        lines_t problems;
    } cases[] = {
        {without(shots, 40), photos_of(shots, offset),
         {"photos without a time mark: 1",
          "photo without a time mark: \"DSC00041.JPG\", taken 2026-06-01 03:01:43.5939220 by the camera's clock, "
          "2026-06-01 10:01:43.2235490 GPS time"}},
        {shots, photos_of(without(shots, 50), offset),
         {"time marks without a photo: 1", "time mark without a photo: mark 51 at 2026-06-01 10:02:03.2494718"}},
        {doubled, photos_of(shots, offset),
         {"time marks without a photo: 1", "time mark without a photo: mark 31 at 2026-06-01 10:01:03.2515330"}},
    };
    for (const auto& c : cases) {
        const std::vector<flight_mark> marks = marks_at(c.marks);
        const marks_photos match = match_photos(marks, c.folder);
        EXPECT_FALSE(match.agrees());
        EXPECT_EQ(match.pairs.size(), 89u + (c.marks.size() > 90 ? 1 : 0));
        EXPECT_EQ(clock_offset_text(match.clock_offset), "GPS time - 6 h 59 min 59.63 s");
        EXPECT_EQ(photo_problem_lines(match, marks, c.folder), c.problems);
    }
}

TEST(photo_check, whole_second_photo_times_still_pair_every_shot) {
    const double offset = 3 * hour + 12.4;
    const std::vector<flight_mark> marks = marks_at(mission());
    const photo_folder folder = photos_of(mission(), offset, true);
    const marks_photos match = match_photos(marks, folder);
    EXPECT_TRUE(match.agrees());
    EXPECT_EQ(match.pairs.size(), 90u);
    // Half a second is what a truncated time can say of the clock.
    EXPECT_NEAR(static_cast<double>(match.clock_offset) / 1e6, offset, 0.5);
    EXPECT_LE(match.largest_residual, 600'000);
}

// Whole-second times on a straight flight whose last pulse was lost: the
// first or the last photo has no mark, the check cannot tell which and
// pairs nothing. The clock is known to a second only: the shots' fractions
// are all alike.
TEST(photo_check, two_clocks_a_shot_apart_are_named_and_nothing_is_paired) {
    const double offset = 0.38;
    const std::vector<double> shots = mission(10 * hour, 80, 80, 1.0);
    const std::vector<flight_mark> marks = marks_at(without(shots, 79));
    const photo_folder folder = photos_of(shots, offset, true);
    const marks_photos match = match_photos(marks, folder);
    EXPECT_FALSE(match.agrees());
    EXPECT_TRUE(match.pairs.empty());
    EXPECT_EQ(all_lines(match, marks, folder),
              (lines_t{"photos: 80, time marks: 79, matched: 0",
                       "camera clock: cannot tell between GPS time + 0.3 s and + 1.2 s: the photos' times have whole "
                       "seconds only and the shots come every 1.0 s"}));
}

// Five cameras of one make and model fired by one pulse, each with its own
// clock and card: each is matched on its own, and the one that missed a
// shot is named with it. The marks list has a row per mark and camera.
TEST(photo_check, a_rig_of_five_cameras_is_matched_camera_by_camera) {
    const std::vector<double> shots = mission();
    const std::vector<flight_mark> marks = marks_at(shots);
    const char* names[] = {"CAM_A", "CAM_B", "CAM_C", "CAM_D", "CAM_E"};
    photo_folder folder;
    for (int c = 0; c < 5; ++c) {
        photo_folder one = photos_of(c == 2 ? without(shots, 40) : shots, 2 * hour + 0.37 * c);
        for (photo& p : one.photos) {
            p.name = std::string(names[c]) + "/" + p.name;
            p.time.camera = "Sony ILX-LR1";
            folder.photos.push_back(p);
        }
    }
    std::stable_sort(folder.photos.begin(), folder.photos.end(),
                     [](const photo& a, const photo& b) { return a.time.clock < b.time.clock; });
    const marks_photos match = match_photos(marks, folder);
    ASSERT_EQ(match.cameras.size(), 5u);
    EXPECT_FALSE(match.agrees());
    EXPECT_EQ(match.pairs.size(), 5 * 90u - 1);
    const lines_t summary = photo_summary_lines(match);
    EXPECT_EQ(std::count_if(summary.begin(), summary.end(),
                            [](const std::string& line) { return line.find(": camera clock: GPS time + 2 h") != std::string::npos; }),
              5);
    // Each camera's name, from outside, quoted as names are.
    EXPECT_NE(std::find(summary.begin(), summary.end(), "\"CAM_C\": camera clock: GPS time + 2 h 0 min 0.74 s"),
              summary.end());
    EXPECT_NE(std::find(summary.begin(), summary.end(), "\"CAM_C\": photos: 89, time marks: 90, matched: 89"),
              summary.end());
    EXPECT_EQ(photo_problem_lines(match, marks, folder),
              (lines_t{"\"CAM_C\": time marks without a photo: 1",
                       "\"CAM_C\": time mark without a photo: mark 41 at 2026-06-01 10:01:43.2473062"}));
    for (const marks_photos& one : match.cameras) {
        for (const auto& [m, p] : one.pairs) {
            EXPECT_TRUE(folder.photos[p].name.starts_with(one.camera + "/"));
            EXPECT_EQ(folder.photos[p].name.substr(folder.photos[p].name.size() - 9, 5),
                      std::to_string(100001 + m - (one.camera == "CAM_C" && m > 40 ? 1 : 0)).substr(1));
        }
    }

    // The list: a row per mark and camera, the camera last; CAM_C's row of
    // mark 41 has no photo.
    const marks_report report{marks, match, std::nullopt};
    const std::string csv = marks_csv_text({{"f.obs", &report}}, &folder);
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF" "mark,valid,gps_week,gps_seconds,gpst,utc,shifted_gpst,photo,photo_time,change,camera,output_mark,gpst_ms,shifted_gpst_ms\r\n"));
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 5 * 90);
    EXPECT_NE(csv.find("\r\n41,1,2421,122503.2473062,2026-06-01 10:01:43.2473062,2026-06-01 10:01:25.2473062,"
                       "2026-06-01 10:01:43.2473062,,,,CAM_C,,2026-06-01T10:01:43.247,2026-06-01T10:01:43.247\r\n"),
              std::string::npos);
    EXPECT_NE(csv.find(",CAM_B/DSC00041.JPG,"), std::string::npos);
}

TEST(photo_check, photos_of_two_flights_in_one_folder_go_each_to_its_own) {
    const double offset = 2 * hour + 0.8;
    std::vector<double> morning = mission(10 * hour);
    std::vector<double> afternoon = mission(14 * hour, 70, 20, 2.5);
    photo_folder folder = photos_of(morning, offset);
    const photo_folder later = photos_of(afternoon, offset, false, 91);
    folder.photos.insert(folder.photos.end(), later.photos.begin(), later.photos.end());
    for (const auto& [flight, outside] : {std::pair{morning, 70u}, std::pair{afternoon, 90u}}) {
        const marks_photos match = match_photos(marks_at(flight), folder);
        EXPECT_TRUE(match.agrees());
        EXPECT_EQ(match.pairs.size(), flight.size());
        EXPECT_EQ(match.photos_outside, outside);
    }
}

TEST(photo_check, photos_of_another_day_match_nothing) {
    const std::vector<flight_mark> marks = marks_at(mission());
    photo_folder folder = photos_of({1000.0, 1500.0, 4000.0}, 0);
    const marks_photos match = match_photos(marks, folder);
    EXPECT_FALSE(match.aligned);
    EXPECT_EQ(all_lines(match, marks, folder),
              (lines_t{"photos: 0, time marks: 90, matched: 0",
                       "photos and time marks do not match: no camera-clock offset puts the photos on the marks"}));
}

TEST(photo_check, clock_offset_texts) {
    EXPECT_EQ(clock_offset_text(7'182'610'000), "GPS time + 1 h 59 min 42.61 s");
    EXPECT_EQ(clock_offset_text(-18'000'000), "GPS time - 18.00 s");
    EXPECT_EQ(clock_offset_text(61'004'999), "GPS time + 1 min 1.00 s");
    EXPECT_EQ(clock_offset_text(0), "GPS time + 0.00 s");
    EXPECT_EQ(clock_offset_text(7'200'380'000, 1), "GPS time + 2 h 0 min 0.4 s");
}

}  // namespace
}  // namespace rnxmark
