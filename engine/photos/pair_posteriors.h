// Every way marks and photos may pair at one camera clock, weighed at once.
// Marks in time order and photos in capture order pair in order, one to
// one, each mark with a photo its noise allows or with none; a pairing's
// odds against pairing nothing are its pairs' weights (pairing_noise). The
// sum over all pairings gives the clock's odds, and each pair's share of it
// the odds that the pair is right: which photo a mark took is decided by
// those odds, never by one best pairing alone.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "photos/clock_line.h"
#include "photos/pairing_noise.h"
#include "stop_request.h"

namespace rnxmark {

struct pair_candidate {
    std::uint32_t mark = 0;   // into the marks given
    std::uint32_t photo = 0;  // into the photos given
    // Kept in single precision, as a check holds many sweeps at once: u is
    // then good to a tenth of a microsecond, the odds to seven digits.
    float u = 0;              // the photo's time less the mark's time on the camera's clock, us
    float weight = 0;         // pairing_noise::pair_weight(u)
    float posterior = 0;      // that this pair is right, over every pairing at this clock
};

struct line_pairing {
    std::vector<pair_candidate> candidates;  // by mark, then by photo
    // The log of the odds of all pairings at this clock against none.
    double log_odds = 0;
};

// `marks` GPS time and `photos` camera time, both us and ascending. Linear
// in marks and photos (each mark weighs only the photos its window holds);
// looks at `stop` as it goes.
line_pairing pair_along(const std::vector<std::int64_t>& marks, const std::vector<std::int64_t>& photos,
                        const clock_line& clock, const pairing_noise& noise, stop_request stop);

// The same sweep forwards only: the log of the odds of all pairings at the
// clock, for a scan of many clocks that needs no pair's odds.
double pairing_log_odds(const std::vector<std::int64_t>& marks, const std::vector<std::int64_t>& photos,
                        const clock_line& clock, const pairing_noise& noise, stop_request stop);

// The sum of odds in logs: log(exp(a) + exp(b)).
double log_add(double a, double b);

// exp(x), but 0 where it would fall below what a double holds in full: the
// library's way there is slow, and such odds count for nothing.
inline double odds_of(double log_odds) { return log_odds < -700 ? 0 : std::exp(log_odds); }

}  // namespace rnxmark
