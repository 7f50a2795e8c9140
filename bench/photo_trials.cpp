// photo_trials [FLIGHTS [DIGITS]]: seeded flights with a known truth through the
// photo check and the mend, FLIGHTS (default 200) of each kind at each shot
// interval (0.5 to 2.0 s), with photo times to the hundredth and to the
// second. Prints per cell how the check did (right, marks or clock said
// undecidable, refused, wrong) and how the mend did (refused, marks made,
// made marks beyond their stated bound, marks made or left out wrongly);
// exits 1 when anything was wrong. DIGITS (2 or 0) tries only photo times
// with so many SubSec digits.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "photos/mend_plan.h"
#include "photos/photo_check.h"
#include "trial_flight.h"

namespace {

namespace t = rnxmark::testing;

struct kind {
    const char* name;
    t::trial_plan plan;
};

std::vector<kind> kinds() {
    std::vector<kind> all;
    const auto add = [&](const char* name, auto&& shape) {
        t::trial_plan plan;
        shape(plan);
        all.push_back({name, plan});
    };
    add("clean, lines and turns", [](t::trial_plan& p) { p.line_length = 12; });
    add("clean corridor", [](t::trial_plan&) {});
    add("first pulse lost", [](t::trial_plan& p) { p.lost = {0}; });
    add("last pulse lost", [](t::trial_plan& p) { p.lost = {99}; });
    add("a pulse lost mid-way", [](t::trial_plan& p) { p.lost = {47}; });
    add("3 pulses lost in a row", [](t::trial_plan& p) { p.lost = {30, 31, 32}; });
    add("a double trigger", [](t::trial_plan& p) { p.doubled = {60}; });
    add("shutter +-30 ms, 1 lost", [](t::trial_plan& p) {
        p.shutter_ms = 30;
        p.lost = {47};
    });
    add("3% late by 35 ms, 1 lost", [](t::trial_plan& p) {
        p.late_share = 0.03;
        p.lost = {47};
    });
    add("a phone's 10 photos, 1 lost", [](t::trial_plan& p) {
        p.strays = 10;
        p.lost = {47};
    });
    add("drift 40 ppm, lines, 2 lost", [](t::trial_plan& p) {
        p.drift_ppm = 40;
        p.line_length = 12;
        p.lost = {5, 70};
    });
    add("timer-fired, first lost", [](t::trial_plan& p) {
        p.by_distance = false;
        p.lost = {0};
    });
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    const int flights = argc > 1 ? std::atoi(argv[1]) : 200;
    long wrong_in_all = 0;
    std::printf("%-5s %-8s %-28s | %6s %9s %7s %5s | %7s %6s %7s %7s %8s\n", "every", "times", "flight of 100 shots",
                "right", "undecided", "refused", "wrong", "no mend", "made", "beyond", "wrongly", "miss ms");
    const int only = argc > 2 ? std::atoi(argv[2]) : -1;
    for (const int digits : {2, 0}) {
        if (only >= 0 && digits != only) continue;
        for (const kind& k : kinds()) {
            for (const double interval : {0.5, 0.7, 1.0, 1.5, 2.0}) {
                long verdicts[4] = {}, refused = 0, made = 0, beyond = 0, wrongly = 0;
                std::int64_t largest_miss = 0;
                for (int seed = 1; seed <= flights; ++seed) {
                    t::trial_plan plan = k.plan;
                    plan.interval = interval;
                    plan.subsec_digits = digits;
                    plan.seed = static_cast<std::uint32_t>(seed * 7919 + static_cast<int>(interval * 10));
                    const t::trial_flight f = t::make_trial_flight(plan);
                    const rnxmark::marks_photos match = rnxmark::match_photos(f.marks, f.folder);
                    ++verdicts[static_cast<int>(t::judge_check(f, match))];
                    const t::mend_judgement mend = t::judge_mend(f, rnxmark::plan_mend(f.marks, match, f.folder));
                    refused += mend.refused;
                    made += static_cast<long>(mend.made);
                    beyond += static_cast<long>(mend.beyond_bound);
                    wrongly += static_cast<long>(mend.made_wrongly + mend.wrongly_left_out);
                    largest_miss = std::max(largest_miss, mend.largest_miss_us);
                }
                wrong_in_all += verdicts[3] + beyond + wrongly;
                std::printf("%-5.1f %-8s %-28s | %6ld %9ld %7ld %5ld | %7ld %6ld %7ld %7ld %8.1f\n", interval,
                            digits ? "0.01 s" : "whole s", k.name, verdicts[0], verdicts[1], verdicts[2], verdicts[3],
                            refused, made, beyond, wrongly, static_cast<double>(largest_miss) / 1e3);
            }
        }
    }
    return wrong_in_all > 0 ? 1 : 0;
}
