// The marks of a flight joined with the positions a PPK solution gives
// them: an events file's events pair with the marks of the same time, a
// full track is read between the two epochs around each mark.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "positions/solution_epoch.h"

namespace rnxmark {

// Two times are one when they differ by at most half of the solution's last
// written decimal (0.0005 s for three decimals); finer than 0.1 us they are
// one only when equal to the tick.
bool same_written_time(fine_epoch_time a, fine_epoch_time b, int decimals);

enum class position_source : std::uint8_t {
    event,         // the solution's own event at the mark
    epoch,         // a track's epoch at the mark's time
    interpolated,  // between the track's two epochs around the mark
};
std::string_view source_name(position_source s);

struct mark_position {
    std::size_t mark = 0;  // index into the marks
    solution_epoch position;
    position_source source = position_source::event;
};

struct event_join {
    std::vector<mark_position> positions;          // in the marks' order
    std::vector<std::size_t> marks_without_event;  // what PPK dropped (or, for a track, could not place)
    std::vector<solution_epoch> events_without_mark;
    // Every event off every mark by this one constant (event minus mark):
    // the solution was computed from another file, say before the offset.
    std::optional<tenths_of_us> constant_miss;
};

// `marks` and `events` ascending in time.
event_join join_events(const std::vector<fine_epoch_time>& marks, const std::vector<solution_epoch>& events,
                       int decimals);

// `epochs` ascending in time, as read_track_near keeps them. A mark gets the
// epoch at its time, or else a position between the two epochs around it,
// only when both exist, are at most `interval` apart and have a solution;
// its quality is the worse of the two.
event_join join_track(const std::vector<fine_epoch_time>& marks, const std::vector<solution_epoch>& epochs,
                      tenths_of_us interval, int decimals);

}  // namespace rnxmark
