// Mending marks to one per photo, on flights whose truth is known: where
// each pulse was, which marks are extra, which pulses were lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "photos/marks_csv.h"
#include "photos/mend_plan.h"
#include "photos/photo_check.h"
#include "rinex/first_read.h"
#include "rinex/time_text.h"
#include "support/flight_file.h"
#include "support/image_log_file.h"
#include "support/memory_bytes.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"

namespace rnxmark {
namespace {

using testing::memory_run;
using testing::memory_source;
using testing::recording_log;

// What a flight is made of, in seconds after 10:00:00 GPS time.
struct flight_truth {
    std::vector<double> shots;     // every shutter release, a photo each
    std::vector<double> marks;     // what the receiver logged
    std::set<long long> extra;     // marks (in 0.1 us) that no photo took
    photo_folder folder;
};

long long tenths(double seconds) { return std::llround(seconds * 1e7); }

struct flight_shape {
    int shots = 60;
    std::vector<int> lost{};       // shots whose pulse never became a mark
    std::vector<int> doubled{};    // shots whose mark came twice, 30 ms apart
    int test_triggers = 0;         // marks on the ground before the first shot
    int spikes = 0;                // marks after the last shot
    double jitter_ms = 3;          // of the photos' times against their pulses
    double drift_ppm = 0;          // of the camera's clock
    int subsec_digits = 2;         // 0: whole seconds
    double interval = 2.0;
    int line_length = 12;          // shots between turns
    double spacing_ms = 50;        // how early or late a shot fired by distance comes
    std::uint32_t seed = 1;
};

// Lines of twelve shots with a turn of 17 s between them; the camera's
// clock 2 h 0.3 s ahead of GPS time and drifting.
flight_truth make_flight(const flight_shape& shape) {
    flight_truth f;
    std::mt19937 random(shape.seed);
    std::uniform_real_distribution<double> jitter(-shape.jitter_ms / 1e3, shape.jitter_ms / 1e3);
    // Shots fired by distance come some tens of ms early or late.
    std::uniform_real_distribution<double> spacing(-shape.spacing_ms / 1e3, shape.spacing_ms / 1e3);
    double t = 120.0123;
    for (int i = 0; i < shape.shots; ++i) {
        f.shots.push_back(t);
        t += (i % shape.line_length == shape.line_length - 1) ? 17.0 : shape.interval + spacing(random);
    }
    for (int i = 0; i < shape.test_triggers; ++i) f.marks.push_back(20.5 + 7.3 * i);
    for (int i = 0; i < shape.spikes; ++i) f.marks.push_back(t + 40.7 + 5.1 * i);
    for (int i = 0; i < shape.shots; ++i) {
        if (std::find(shape.lost.begin(), shape.lost.end(), i) != shape.lost.end()) continue;
        f.marks.push_back(f.shots[i]);
        if (std::find(shape.doubled.begin(), shape.doubled.end(), i) != shape.doubled.end())
            f.marks.push_back(f.shots[i] + 0.030);
    }
    std::sort(f.marks.begin(), f.marks.end());
    const std::set<double> shots(f.shots.begin(), f.shots.end());
    for (const double m : f.marks)
        if (!shots.count(m)) f.extra.insert(tenths(m));

    const double step = shape.subsec_digits == 0 ? 1.0 : std::pow(10.0, -shape.subsec_digits);
    for (int i = 0; i < shape.shots; ++i) {
        const double camera = f.shots[i] + jitter(random) + 7200.3 + shape.drift_ppm * 1e-6 * f.shots[i];
        const double truncated = std::floor(camera / step) * step;
        capture_time time;
        time.clock = epoch_time{std::chrono::sys_days{std::chrono::year{2026} / 6 / 1}.time_since_epoch()} +
                     std::chrono::hours{10} + std::chrono::microseconds{std::llround(truncated * 1e6)};
        time.has_subseconds = shape.subsec_digits > 0;
        time.step_us = std::llround(step * 1e6);
        char name[32];
        std::snprintf(name, sizeof name, "DSC%05d.JPG", i + 1);
        f.folder.photos.push_back({name, time});
    }
    return f;
}

// The lines of a file without their ends, LF or CR LF (the platform's).
std::vector<std::string> lines_of(const std::string& rinex) {
    std::vector<std::string> lines;
    std::istringstream in(rinex);
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with('\r')) line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// The valid marks of a file, in 0.1 us after 10:00:00.
std::vector<long long> marks_of(const std::string& rinex) {
    std::vector<long long> marks;
    for (const std::string& line : lines_of(rinex)) {
        if (!line.starts_with('>') || !line.ends_with("5  0")) continue;
        int h = 0, m = 0;
        double s = 0;
        std::sscanf(line.c_str() + 13, "%d %d %lf", &h, &m, &s);
        marks.push_back(((h - 10) * 3600LL + m * 60LL) * 10'000'000LL + std::llround(s * 1e7));
    }
    return marks;
}

// The lines a mend must leave as they were: all but the marks and the notes.
std::string without_marks_and_notes(const std::string& rinex) {
    std::string kept;
    for (const std::string& line : lines_of(rinex))
        if (!(line.starts_with('>') && line.ends_with("5  0")) && !line.ends_with("COMMENT")) kept += line + "\n";
    return kept;
}

struct mended_flight {
    memory_run run;
    recording_log log;
    marks_report report;
};

std::unique_ptr<mended_flight> mend(const flight_truth& f, std::int64_t offset = 0) {
    auto result = std::make_unique<mended_flight>();
    run_settings s;
    s.shift.offset = offset;
    s.shift.mended = true;
    run_options options;
    options.photos = &f.folder;
    options.report = &result->report;
    result->run = testing::run_in_memory(testing::flight_file(f.marks), s, result->log, options);
    return result;
}

check_outcome check_against_photos(const std::string& rinex, const photo_folder& folder, marks_report& report) {
    recording_log log;
    run_settings s;
    run_options options;
    options.photos = &folder;
    options.report = &report;
    return check_bytes(memory_source(rinex), {}, {s, options, log});
}

// The property: a mended output pairs one to one with the photos, every
// made mark lies within its bound of its true pulse, the marks left out are
// exactly the extra ones, and nothing else of the file changed.
// 2026-06-01 10:00:00, as the marks' times count.
long long ten_oclock_us() {
    return (std::chrono::sys_days{std::chrono::year{2026} / 6 / 1}.time_since_epoch() + std::chrono::hours{10}) /
           std::chrono::microseconds{1};
}

void expect_mended_right(const flight_truth& f, const mended_flight& m, const std::string& label,
                         std::int64_t offset_ms = 0) {
    ASSERT_TRUE(m.run.outcome) << label << ": " << m.run.error << "\n" << m.log.text;
    const std::string input = testing::flight_file(f.marks);
    EXPECT_EQ(without_marks_and_notes(m.run.output), without_marks_and_notes(input)) << label;

    marks_report after;
    EXPECT_EQ(check_against_photos(m.run.output, f.folder, after), check_outcome::agrees) << label << "\n" << m.log.text;
    ASSERT_TRUE(after.photos) << label;
    EXPECT_EQ(after.photos->pairs.size(), f.folder.photos.size()) << label;

    // What went back: the file's marks less those left out, and the made ones.
    std::multiset<long long> expected;
    for (const double t : f.marks)
        if (!f.extra.count(tenths(t))) expected.insert(tenths(t));
    std::multiset<long long> made_times;
    for (const flight_mark& mark : m.report.marks)
        if (mark.change == mark_change::made) made_times.insert(microseconds_of(*mark.time));
    for (long long t : marks_of(m.run.output)) {
        t -= offset_ms * 10'000;
        if (expected.count(t)) {
            expected.erase(expected.find(t));
            continue;
        }
        // A made mark: within its bound of the pulse of the photo it was made for.
        // The list's times are to the line's window: 0.1 ms.
        const long long at_us = ten_oclock_us() + t / 1000 * 100;
        ASSERT_TRUE(made_times.count(at_us)) << label << ": a mark at " << t << " is neither kept nor made";
        const auto nearest = std::min_element(f.shots.begin(), f.shots.end(), [&](double a, double b) {
            return std::llabs(tenths(a) - t) < std::llabs(tenths(b) - t);
        });
        const flight_mark& made = *std::find_if(m.report.marks.begin(), m.report.marks.end(), [&](const flight_mark& x) {
            return x.change == mark_change::made && microseconds_of(*x.time) == at_us;
        });
        EXPECT_LE(std::llabs(tenths(*nearest) - t) / 10, made.bound_us) << label << ": made mark " << t;
        EXPECT_LE(made.bound_us, farthest_made_mark_us) << label;
    }
    EXPECT_TRUE(expected.empty()) << label << ": " << expected.size() << " marks that had a photo were not written";
    std::size_t left_out = 0;
    for (const flight_mark& mark : m.report.marks) left_out += mark.change == mark_change::left_out;
    EXPECT_EQ(left_out, f.extra.size()) << label;
}

TEST(mend, random_flights_come_out_one_mark_per_photo) {
    std::mt19937 random(2026);
    int mended = 0;
    std::string refusals;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        flight_shape shape;
        shape.seed = seed;
        shape.shots = 40 + static_cast<int>(random() % 80);
        std::uniform_int_distribution<int> shot(0, shape.shots - 1);
        const int lost = static_cast<int>(random() % 4), doubled = static_cast<int>(random() % 3);
        for (int i = 0; i < lost; ++i) shape.lost.push_back(shot(random));
        for (int i = 0; i < doubled; ++i) shape.doubled.push_back(shot(random));
        shape.test_triggers = static_cast<int>(random() % 3);
        shape.spikes = static_cast<int>(random() % 2);
        shape.jitter_ms = 1 + random() % 5;
        shape.drift_ppm = static_cast<double>(random() % 60) - 30;
        const flight_truth f = make_flight(shape);
        const auto m = mend(f);
        const std::string label = "seed " + std::to_string(seed);
        if (!m->run.outcome) {
            refusals += label + ": " + m->run.error + "\n";
            continue;
        }
        ++mended;
        expect_mended_right(f, *m, label);
    }
    // A mend may refuse what it cannot be sure of, but these flights are
    // plain: nearly all must be mended.
    EXPECT_GE(mended, 27) << refusals;
}

TEST(mend, lost_pulses_at_the_ends_and_in_a_row_and_every_kind_of_extra_mark) {
    flight_shape shape;
    shape.shots = 72;
    shape.lost = {0, 30, 31, 32, 71};
    shape.doubled = {10, 50};
    shape.test_triggers = 2;
    shape.spikes = 1;
    shape.drift_ppm = 30;
    const flight_truth f = make_flight(shape);
    const auto m = mend(f, 100);
    expect_mended_right(f, *m, "shaped flight", 100);
    EXPECT_NE(m->log.text.find("mend: 5 marks made from photo times"), std::string::npos) << m->log.text;
    EXPECT_NE(m->log.text.find("made: a mark at 2026-06-01 10:02:00.0"), std::string::npos) << m->log.text;
    EXPECT_NE(m->log.text.find("for photo \"DSC00001.JPG\""), std::string::npos);
    EXPECT_NE(m->log.text.find("left out: mark 1 at 2026-06-01 10:00:20.5"), std::string::npos);
    EXPECT_NE(m->run.output.find("event mend:         made 5 (<= "), std::string::npos);
    EXPECT_NE(m->run.output.find(", left out 5"), std::string::npos);

    // Each row of the list says where its mark came from; made marks are
    // numbered on after the file's own, and stand in time order with the
    // photo they were made for and their number in the output.
    const std::string csv = marks_csv_text({{"site.obs", &m->report}}, &f.folder);
    EXPECT_NE(csv.find("\r\n1,1,2421,122420.5000000,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",,,left out: no photo,,2026-06-01T10:00:20.500,\r\n2,1,"),
              std::string::npos)
        << csv;
    const std::size_t first_made = csv.find("\r\n" + std::to_string(f.marks.size() + 1) + ",1,");
    ASSERT_NE(first_made, std::string::npos) << csv;
    EXPECT_NE(csv.find(",DSC00001.JPG,2026-06-01 12:02:00.3", first_made), std::string::npos) << csv;
    EXPECT_NE(csv.find(",made from photo time,1,2026-06-01T10:02:00.011,2026-06-01T10:02:00.111\r\n", first_made),
              std::string::npos)
        << csv;
    EXPECT_LT(csv.find("\r\n2,1,"), first_made);
    EXPECT_GT(csv.find("\r\n3,1,"), first_made);
}

// What a mended run reports is the output as written: its count of marks
// is the output's, no mark left out is one without a photo, and the check
// of the input before the mend comes with it for the page to tell apart.
TEST(mend, a_mended_run_reports_the_marks_as_written_and_the_input_as_found) {
    flight_shape shape;
    shape.shots = 72;
    shape.lost = {20, 45};
    shape.doubled = {10};
    shape.spikes = 1;
    const flight_truth f = make_flight(shape);
    const auto m = mend(f, 100);
    ASSERT_TRUE(m->run.outcome) << m->run.error;
    const std::size_t written = testing::valid_marks_in(m->run.output);
    ASSERT_EQ(written, f.folder.photos.size());
    ASSERT_TRUE(m->report.photos);
    EXPECT_EQ(m->report.photos->valid_marks, written);
    EXPECT_TRUE(m->report.photos->marks_without_photo.empty());
    EXPECT_TRUE(m->report.photos->agrees());
    EXPECT_NE(m->log.text.find("photos: 72, time marks: 72, matched: 72\n"), std::string::npos) << m->log.text;
    EXPECT_EQ(m->log.text.find("time marks without a photo"), std::string::npos) << m->log.text;

    ASSERT_TRUE(m->report.photos_before_mend);
    EXPECT_EQ(m->report.photos_before_mend->valid_marks, f.marks.size());
    EXPECT_EQ(m->report.photos_before_mend->marks_without_photo.size(), f.extra.size());
    EXPECT_EQ(m->report.photos_before_mend->photos_without_mark.size(), shape.lost.size());

    // The facts the page names: the output and how it was made.
    EXPECT_EQ(m->report.run.output, "site_100ms_offset_mended.obs");
    EXPECT_EQ(m->report.run.offset_ms, 100);
    EXPECT_TRUE(m->report.run.mend);
    EXPECT_FALSE(m->report.run.check);
    EXPECT_EQ(m->report.run.when.size(), std::string_view("2026-06-01 10:00:00").size()) << m->report.run.when;
}

TEST(mend, is_refused_or_holds_back_a_mark_when_it_would_guess) {
    struct refusal_case {
        const char* what;
        flight_shape shape;
        const char* said;  // in the error, or (not refused) in the log
        bool refused;
        int days_off = 0;  // the camera's clock besides
    };
    flight_shape few;
    few.shots = 8;
    few.lost = {3};
    flight_shape regular_whole;  // a shot a second, whole-second times
    regular_whole.shots = 40;
    regular_whole.interval = 1.0;
    regular_whole.subsec_digits = 0;
    regular_whole.lost = {20};
    regular_whole.spacing_ms = 0;
    flight_shape whole;  // told apart by the turns, but a made mark could be a second off
    whole.shots = 60;
    whole.interval = 2.3;
    whole.subsec_digits = 0;
    whole.lost = {20};
    flight_shape many;
    many.shots = 36;
    for (int i = 5; i < 20; ++i) many.lost.push_back(i);
    const refusal_case cases[] = {
        {"too few pairs", few, "only 7 marks pair with a photo; a mend needs 10 or more to measure the photos' scatter",
         true},
        {"no clock found", regular_whole, "no camera clock puts the photos on the marks", true, 3},
        {"whole-second times", whole, "no mark made for photo \"DSC00021.JPG\": its mark could be", false},
        {"too many changes", many,
         "15 marks would be left out, made or still lacking, more than a third of the 36 photos", true},
    };
    for (const refusal_case& c : cases) {
        flight_truth f = make_flight(c.shape);
        for (photo& p : f.folder.photos) p.time.clock += std::chrono::days{c.days_off};
        const auto m = mend(f);
        if (c.refused) {
            EXPECT_FALSE(m->run.outcome) << c.what;
            EXPECT_TRUE(m->run.output.empty()) << c.what;
            EXPECT_TRUE(m->run.error.starts_with("cannot mend the marks of \"site.obs\": ")) << c.what << ": " << m->run.error;
            EXPECT_NE(m->run.error.find(c.said), std::string::npos) << c.what << ": " << m->run.error << m->log.text;
        } else {
            ASSERT_TRUE(m->run.outcome) << c.what << ": " << m->run.error;
            EXPECT_NE(m->log.text.find(c.said), std::string::npos) << c.what << ":\n" << m->log.text;
            EXPECT_NE(m->log.text.find("mend: 0 marks made from photo times, 0 marks left out, 1 photo without a mark left so"),
                      std::string::npos) << m->log.text;
        }
    }
}

TEST(mend, a_check_says_what_a_mend_would_do_and_writes_nothing) {
    flight_shape shape;
    shape.lost = {7};
    shape.doubled = {40};
    shape.test_triggers = 2;
    const flight_truth f = make_flight(shape);
    recording_log log;
    run_settings s;
    s.shift.mended = true;
    run_options options;
    options.photos = &f.folder;
    EXPECT_EQ(check_bytes(memory_source(testing::flight_file(f.marks)), {}, {s, options, log}),
              check_outcome::disagrees);
    EXPECT_NE(log.text.find("a mend would make 1 mark and leave out 3\n"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find("made: a mark at "), std::string::npos);
}

TEST(mend, a_refused_mend_leaves_no_backup_and_no_output) {
    testing::temp_folder dir;
    flight_shape few;
    few.shots = 8;
    few.lost = {3};
    const flight_truth f = make_flight(few);
    testing::write_file(dir / "site.obs", testing::flight_file(f.marks));
    recording_log log;
    run_settings s;
    s.log_file = (dir / "site.obs").string();
    s.shift.offset = 100;
    s.shift.mended = true;
    run_options options;
    options.photos = &f.folder;
    EXPECT_THROW(run(s, log, options), run_error);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"site.obs"});

    // Mended, it is named so beside the backup.
    flight_shape plain;
    plain.lost = {7};
    const flight_truth g = make_flight(plain);
    testing::write_file(dir / "site.obs", testing::flight_file(g.marks));
    options.photos = &g.folder;
    EXPECT_EQ(run(s, log, options), run_outcome::written) << log.text;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", "site_100ms_offset_mended.obs", "site_backup.obs"}));
}

// A drone's flight: its image log is the camera's own list of shots, so a
// mend leaves out the marks of photos the operator deleted and makes none
// for a photo the log lacks.
TEST(mend, marks_from_an_image_log_are_only_left_out) {
    testing::temp_folder dir;
    std::vector<testing::log_photo> logged;
    for (int i = 0; i < 30; ++i)
        logged.push_back({logged.size() + 1, std::to_string(122400 + 120 + 2 * i) + ".25", 2421});
    testing::write_file(dir / "100_0138_Timestamp.MRK", testing::image_log_text(logged));
    using namespace std::chrono;
    testing::write_file(dir / "100_0138_Rinex.obs",
                        testing::rinex_without_marks(sys_days{year{2026} / June / 1} + hours{10}, 200, seconds{1}));
    photo_folder folder;
    for (int i = 0; i < 31; ++i) {
        if (i == 4 || i == 16) continue;  // deleted
        capture_time time;
        time.clock = epoch_time{sys_days{year{2026} / June / 1}.time_since_epoch()} + hours{12} + seconds{120 + 2 * i} +
                     milliseconds{750};
        time.has_subseconds = true;
        time.step_us = 10'000;
        char name[48];
        std::snprintf(name, sizeof name, "DCIM/100_0138/DJI_%04d.JPG", i + 1);
        folder.photos.push_back({name, time});
    }
    recording_log log;
    run_settings s;
    s.log_file = (dir / "100_0138_Rinex.obs").string();
    s.shift.mended = true;
    run_options options;
    options.photos = &folder;
    ASSERT_EQ(run(s, log, options), run_outcome::written) << log.text;
    EXPECT_NE(log.text.find("mend: 0 marks made from photo times, 2 marks left out, 1 photo without a mark left so\n"),
              std::string::npos) << log.text;
    EXPECT_NE(log.text.find("left out: mark 5 at 2026-06-01 10:02:08.25"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find("left out: mark 17 at 2026-06-01 10:02:32.25"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find("no mark made for photo \"DCIM/100_0138/DJI_0031.JPG\": the marks come from the image "
                            "log, which does not list it"),
              std::string::npos) << log.text;
    const std::vector<long long> written = marks_of(testing::read_file(dir / "100_0138_Rinex_0ms_offset_mended.obs"));
    EXPECT_EQ(written.size(), 28u);
    for (const long long t : written) EXPECT_TRUE(t != tenths(128.25) && t != tenths(152.25)) << t;
}

}  // namespace
}  // namespace rnxmark
