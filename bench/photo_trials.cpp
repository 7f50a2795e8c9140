// photo_trials [FLIGHTS]: seeded flights with a known truth through the photo
// alignment, FLIGHTS (default 40) of each kind: 80 shots at 0.5 to 2.0 s,
// the photos' times truncated to whole seconds, with nothing wrong, lost
// pulses, double triggers or both. Prints per kind how many were paired
// right, right but with some marks named undecidable, refused as
// undecidable, and wrong; exits 1 when any was wrong.
#include <cstdio>
#include <cstdlib>

#include "seeded_flight.h"

int main(int argc, char** argv) {
    namespace t = rnxmark::testing;
    const int flights = argc > 1 ? std::atoi(argv[1]) : 40;
    const struct {
        const char* name;
        int lost, doubles;
    } kinds[] = {{"nothing lost", 0, 0}, {"1 lost pulse", 1, 0}, {"3 lost pulses", 3, 0},
                 {"1 double trigger", 0, 1}, {"1 lost, 1 double", 1, 1}};
    int wrong_in_all = 0;
    std::printf("%-9s %-18s %6s %10s %8s %6s\n", "interval", "flights of 80", "right", "undecided", "refused", "wrong");
    for (const double interval : {0.5, 0.7, 1.0, 1.5, 2.0}) {
        for (const auto& kind : kinds) {
            int counts[4] = {};
            for (int seed = 1; seed <= flights; ++seed) {
                const t::known_flight flight = t::make_known_flight(
                    {interval, 80, kind.lost, kind.doubles, true, static_cast<std::uint32_t>(seed * 7919 + kind.lost * 31 + kind.doubles)});
                ++counts[static_cast<int>(t::judge(flight, rnxmark::align_photos(flight.input)))];
            }
            wrong_in_all += counts[3];
            std::printf("%-9.1f %-18s %6d %10d %8d %6d\n", interval, kind.name, counts[0], counts[1], counts[2],
                        counts[3]);
        }
    }
    return wrong_in_all > 0 ? 1 : 0;
}
