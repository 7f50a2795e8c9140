// The check and the mend judged by how well pairs fit, on flights whose
// truth is known: what the flight tells is decided, what it cannot tell is
// said to be undecided, and a made mark is never further off than stated.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "photos/mend_plan.h"
#include "photos/pairing_noise.h"
#include "photos/photo_check.h"
#include "run_core.h"
#include "support/flight_file.h"
#include "support/memory_bytes.h"
#include "support/recording_log.h"
#include "support/trial_flight.h"

namespace rnxmark {
namespace {

using testing::judge_check;
using testing::judge_mend;
using testing::make_trial_flight;
using testing::trial_plan;
using testing::trial_verdict;

std::string summary_of(const marks_photos& match) {
    std::string text;
    for (const std::string& line : photo_summary_lines(match)) text += line + "\n";
    return text;
}

std::string problems_of(const marks_photos& match, const testing::trial_flight& f) {
    std::string text;
    for (const std::string& line : photo_problem_lines(match, f.marks, f.folder)) text += line + "\n";
    return text;
}

// A corridor (no turns), 100 shots fired by distance, photo times to the
// hundredth: a pulse lost at either end leaves as many pairs a shot off,
// but their residuals carry the shots' irregular intervals.
TEST(pairing_model, a_corridor_with_a_pulse_lost_at_either_end_is_decided_by_how_well_pairs_fit) {
    for (const int lost : {0, 99}) {
        for (std::uint32_t seed = 1; seed <= 5; ++seed) {
            trial_plan plan;
            plan.lost = {lost};
            plan.seed = seed;
            const testing::trial_flight f = make_trial_flight(plan);
            const marks_photos match = match_photos(f.marks, f.folder);
            const std::string label = "pulse " + std::to_string(lost) + " lost, seed " + std::to_string(seed);
            ASSERT_EQ(judge_check(f, match), trial_verdict::right) << label << "\n" << summary_of(match);
            ASSERT_TRUE(match.runner_up) << label;
            // The runner-up is said with its figures and its odds in words.
            EXPECT_NE(summary_of(match).find("next best camera clock: GPS time "), std::string::npos) << label;
            EXPECT_NE(summary_of(match).find(" ms: far less likely\n"), std::string::npos)
                << label << "\n" << summary_of(match);
            EXPECT_GT(match.runner_up->rms_us, 2 * match.rms_us) << label;
            EXPECT_GE(match.runner_up->log_odds, decisive_log_odds) << label;
        }
    }
}

// Fired by a timer, the shots come so evenly that a pulse lost first leaves
// two pairings a shot apart that fit alike: that is said, nothing is paired.
TEST(pairing_model, a_timer_fired_flight_with_its_first_pulse_lost_cannot_be_told) {
    trial_plan plan;
    plan.by_distance = false;
    plan.lost = {0};
    const testing::trial_flight f = make_trial_flight(plan);
    const marks_photos match = match_photos(f.marks, f.folder);
    EXPECT_EQ(judge_check(f, match), trial_verdict::undecided);
    EXPECT_TRUE(match.clock_undecided);
    EXPECT_TRUE(match.pairs.empty());
    EXPECT_NE(problems_of(match, f).find("camera clock: cannot tell between GPS time "), std::string::npos);
    EXPECT_NE(problems_of(match, f).find(": the shots come so evenly, every 2.0 s, that the photos fit the marks a "
                                         "shot apart about as well (as many pairs"),
              std::string::npos)
        << problems_of(match, f);
    EXPECT_EQ(plan_mend(f.marks, match, f.folder).refusal, "which camera clock is right cannot be told");
}

// A card with the same plan flown twice by a timer, half an hour apart: the
// other flight's photos fit the marks as well as the flight's own. That is
// the reason given, not the photos' time step.
TEST(pairing_model, another_flight_of_the_same_plan_is_named_as_the_reason_it_cannot_tell) {
    trial_plan plan;
    plan.by_distance = false;
    plan.line_length = 12;
    const testing::trial_flight f = make_trial_flight(plan);
    photo_folder card = f.folder;
    for (const photo& p : f.folder.photos) {
        photo later = p;
        later.name = "second/" + p.name;
        later.time.clock += std::chrono::minutes{30};
        card.photos.push_back(later);
    }
    const marks_photos match = match_photos(f.marks, card);
    EXPECT_TRUE(match.clock_undecided) << summary_of(match);
    std::string problems;
    for (const std::string& line : photo_problem_lines(match, f.marks, card)) problems += line + "\n";
    EXPECT_NE(problems.find("photos taken 1800.00 s apart fit the marks about as well"), std::string::npos) << problems;
    EXPECT_NE(problems.find("the folder may hold another flight of the same plan"), std::string::npos) << problems;
    EXPECT_EQ(problems.find("whole seconds"), std::string::npos) << problems;
}

// A phone's photos in the folder (another make, its clock a second off):
// set apart as another camera's, named, and never given a mark; the
// flight's own lost pulse gets its mark.
TEST(pairing_model, a_phones_photos_are_set_apart_and_given_no_mark) {
    trial_plan plan;
    plan.strays = 10;
    plan.lost = {47};
    const testing::trial_flight f = make_trial_flight(plan);
    const marks_photos match = match_photos(f.marks, f.folder);
    ASSERT_EQ(judge_check(f, match), trial_verdict::right) << summary_of(match) << problems_of(match, f);
    EXPECT_EQ(match.other_camera_photos.size(), 10u);
    for (const std::size_t p : match.other_camera_photos) EXPECT_EQ(f.photo_shot[p], -1);
    EXPECT_NE(problems_of(match, f).find("photos of another camera, not matched: 10\nphoto of another camera: "
                                         "\"PXL_20260601_"),
              std::string::npos)
        << problems_of(match, f);
    EXPECT_NE(problems_of(match, f).find(", by \"Google Pixel 7\"\n"), std::string::npos);
    const mend_plan mend = plan_mend(f.marks, match, f.folder);
    ASSERT_FALSE(mend.refused()) << mend.refusal;
    const testing::mend_judgement judged = judge_mend(f, mend);
    EXPECT_EQ(judged.made, 1u);
    EXPECT_EQ(judged.made_wrongly, 0u);
    EXPECT_EQ(judged.beyond_bound, 0u);
}

// Made marks over flights of every kind the trials try with photo times to
// the hundredth: each lies within its stated bound of its true pulse, none
// is made for a photo no lost pulse took, no mark with a photo is left out.
TEST(pairing_model, every_made_mark_lies_within_its_bound) {
    struct kind {
        const char* name;
        trial_plan plan;
    };
    std::vector<kind> kinds;
    const auto add = [&](const char* name, auto&& shape) {
        trial_plan plan;
        shape(plan);
        kinds.push_back({name, plan});
    };
    add("lost at the ends and in a row", [](trial_plan& p) { p.lost = {0, 30, 31, 32, 99}; });
    add("shutter +-30 ms", [](trial_plan& p) {
        p.shutter_ms = 30;
        p.lost = {20, 60};
    });
    add("late shots", [](trial_plan& p) {
        p.late_share = 0.05;
        p.lost = {20, 60};
        p.interval = 1.0;
    });
    add("drift, turns", [](trial_plan& p) {
        p.drift_ppm = 40;
        p.line_length = 12;
        p.lost = {12, 50};
        p.doubled = {70};
    });
    std::size_t made = 0;
    for (const kind& k : kinds) {
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            trial_plan plan = k.plan;
            plan.seed = seed;
            const testing::trial_flight f = make_trial_flight(plan);
            const marks_photos match = match_photos(f.marks, f.folder);
            const mend_plan mend = plan_mend(f.marks, match, f.folder);
            const testing::mend_judgement judged = judge_mend(f, mend);
            const std::string label = std::string(k.name) + ", seed " + std::to_string(seed);
            EXPECT_EQ(judged.beyond_bound, 0u) << label;
            EXPECT_EQ(judged.made_wrongly, 0u) << label;
            EXPECT_EQ(judged.wrongly_left_out, 0u) << label;
            for (const made_mark& m : mend.made) EXPECT_LE(m.bound_us, farthest_made_mark_us) << label;
            made += judged.made;
        }
    }
    // Most lost pulses of these flights do get their mark.
    EXPECT_GE(made, 4u * 8 * 2);
}

// A lost pulse whose photo came 35 ms late, on a flight whose shots come
// evenly and whose other photos are within a few ms: the photo does not sit
// where the rhythm puts the lost pulse, and gets no mark.
TEST(pairing_model, a_late_photo_off_the_shots_rhythm_gets_no_mark) {
    trial_plan plan;
    plan.by_distance = false;
    plan.line_length = 12;
    plan.lost = {40};
    plan.seed = 3;
    testing::trial_flight f = make_trial_flight(plan);
    for (std::size_t p = 0; p < f.folder.photos.size(); ++p)
        if (f.photo_shot[p] == 40) f.folder.photos[p].time.clock += std::chrono::milliseconds{35};
    const marks_photos match = match_photos(f.marks, f.folder);
    ASSERT_EQ(judge_check(f, match), trial_verdict::right) << summary_of(match);
    const mend_plan mend = plan_mend(f.marks, match, f.folder);
    ASSERT_FALSE(mend.refused()) << mend.refusal;
    EXPECT_TRUE(mend.made.empty());
    ASSERT_EQ(mend.not_made.size(), 1u);
    EXPECT_NE(mend.not_made[0].why.find("from where the marks' rhythm puts a lost pulse, more than the"),
              std::string::npos)
        << mend.not_made[0].why;
}

// A flight with nothing to mend is no error: the run says so and writes
// its output, named as mended.
TEST(pairing_model, a_clean_flight_has_nothing_to_mend_and_is_written) {
    trial_plan plan;
    const testing::trial_flight f = make_trial_flight(plan);
    testing::recording_log log;
    run_settings s;
    s.shift.mended = true;
    run_options options;
    options.photos = &f.folder;
    const testing::memory_run run = testing::run_in_memory(testing::flight_file(f.mark_seconds), s, log, options);
    ASSERT_TRUE(run.outcome) << run.error << "\n" << log.text;
    EXPECT_NE(log.text.find("mend: nothing to mend: every photo has its mark and every mark its photo\n"),
              std::string::npos)
        << log.text;
    EXPECT_EQ(testing::valid_marks_in(run.output), f.marks.size());
}

// Three pulses lost in a row with whole-second photo times a second apart:
// the stretch of marks after the gap can slide by a shot and fit as well.
// Those marks are named with the photos they could take, quoted as every
// name is, and a mend is refused before anything is written.
TEST(pairing_model, marks_a_stretch_could_take_either_way_are_named_and_no_mend_guesses) {
    trial_plan plan;
    plan.interval = 1.0;
    plan.subsec_digits = 0;
    plan.lost = {30, 31, 32};
    plan.seed = 9 * 7919 + 10;
    testing::trial_flight f = make_trial_flight(plan);
    for (photo& p : f.folder.photos) p.name.insert(3, "\nrnxmark: error: ");
    const marks_photos match = match_photos(f.marks, f.folder);
    ASSERT_EQ(judge_check(f, match), trial_verdict::undecided) << summary_of(match) << problems_of(match, f);
    ASSERT_FALSE(match.undecided.empty());
    bool named = false;
    for (const std::string& line : photo_problem_lines(match, f.marks, f.folder)) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        named = named || (line.find("cannot tell which photo it took: \"DSC\\nrnxmark: error: 000") != std::string::npos &&
                          line.find(".JPG\" or \"DSC\\nrnxmark") != std::string::npos);
    }
    EXPECT_TRUE(named) << problems_of(match, f);

    testing::recording_log log;
    run_settings s;
    s.shift.mended = true;
    run_options options;
    options.photos = &f.folder;
    const testing::memory_run run = testing::run_in_memory(testing::flight_file(f.mark_seconds), s, log, options);
    EXPECT_FALSE(run.outcome);
    EXPECT_TRUE(run.output.empty());
    EXPECT_NE(run.error.find("cannot mend the marks of \"site.obs\": " + std::to_string(match.undecided.size()) +
                             " marks could take either of several photos"),
              std::string::npos)
        << run.error;
}

// A stop asked while photos are matched ends the match, as it ends a read.
TEST(pairing_model, a_stop_asked_while_photos_are_matched_ends_the_match) {
    trial_plan plan;
    plan.shots = 400;
    const testing::trial_flight f = make_trial_flight(plan);
    std::atomic<bool> stop{true};
    EXPECT_THROW(match_photos(f.marks, f.folder, stop_request(&stop)), run_stopped);
    const marks_photos match = match_photos(f.marks, f.folder);
    EXPECT_THROW(plan_mend(f.marks, match, f.folder, stop_request(&stop)), run_stopped);
}

// A stop while the photos are checked after the output has its name: the
// run ends as stopped, saying that the output is there, unchecked.
TEST(pairing_model, a_stop_while_the_photos_are_checked_after_the_output_says_it_is_written) {
    struct stop_at_writing : testing::recording_log {
        std::atomic<bool> stop{false};
        void append(std::string_view t) override {
            testing::recording_log::append(t);
            if (t.find("writing output file") != std::string_view::npos) stop = true;
        }
    };
    trial_plan plan;
    plan.lost = {47};
    const testing::trial_flight f = make_trial_flight(plan);
    stop_at_writing log;
    run_settings s;
    run_options options;
    options.photos = &f.folder;
    options.stop = &log.stop;
    const testing::memory_run run = testing::run_in_memory(testing::flight_file(f.mark_seconds), s, log, options);
    EXPECT_FALSE(run.outcome);
    EXPECT_EQ(run.error, "stopped while its photos were checked: the output is written, but not checked");
    EXPECT_EQ(log.text.find("camera clock:"), std::string::npos) << log.text;
}

}  // namespace
}  // namespace rnxmark
