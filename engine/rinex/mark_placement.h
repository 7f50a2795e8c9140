// Where each mark goes back: right before the first anchor line of the file
// (see line_kinds.h) whose full time is later than the mark's, or at the end
// when there is none. Both ways of writing the output follow what this
// decides, and nothing else decides it.
//
// Putting the marks back in time order in one forward scan, each from where
// the one before it went, gives exactly that place, whatever the order of
// the epochs: every epoch later than a mark is later than all the marks
// before it. So the place can be found while the file streams past, from the
// epochs seen so far (only those later than every one before them can be the
// first later one) and the epochs still to come.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <queue>
#include <vector>

#include "rinex/full_time.h"

namespace rnxmark {

class mark_placement {
public:
    // How many epochs we remember for marks moved back before them.
    static constexpr std::size_t default_look_back = 8192;
    explicit mark_placement(std::size_t look_back = default_look_back);

    // An anchor line at byte `at`, in file order.
    void epoch(std::uint64_t at, const full_time& time);
    // The next mark, in list order; returns its index.
    std::size_t mark(const full_time& time);

    // Hands every anchor line of the file to `epoch`, in file order: the
    // file read once more, for marks moved back further than we remember.
    using epoch_reader = std::function<void(const std::function<void(std::uint64_t at, const full_time&)>& epoch)>;

    // After the last line, which ends at `end`: each mark's place, by index.
    std::vector<std::uint64_t> finish(std::uint64_t end, const epoch_reader& read_again);

    // While the file streams past, for an output written behind the read:
    // where the mark of this index goes, once the epochs seen tell; none
    // while it waits for a later epoch or for the file to be read again.
    std::optional<std::uint64_t> known_place(std::size_t index) const;
    // Some mark goes before every epoch remembered: where, only reading the
    // file again tells.
    bool reads_again() const { return !far_.empty(); }
    // The latest epoch seen, when one is.
    std::optional<full_time> latest_epoch() const;
    // Where a mark at `time` would go among the epochs seen: the first one
    // remembered that is later; none when there is no such epoch or a
    // forgotten one may be it.
    std::optional<std::uint64_t> place_among_seen(const full_time& time) const;

private:
    static constexpr std::uint64_t unplaced = UINT64_MAX;
    struct epoch_at {
        full_time time;
        std::uint64_t at;
    };
    struct waiting {
        full_time time;
        std::size_t index;
        // For a min-heap on time.
        friend bool operator<(const waiting& a, const waiting& b) { return b.time < a.time; }
    };

    std::size_t look_back_;
    std::deque<epoch_at> records_;  // epochs later than every one before them
    bool forgot_ = false;
    std::priority_queue<waiting> waiting_;  // marks whose epoch is still to come
    std::vector<waiting> far_;              // marks earlier than every epoch we remember
    std::vector<std::uint64_t> places_;
};

}  // namespace rnxmark
