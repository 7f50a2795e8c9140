// What the first read learns so that the second need not read the file
// again: which lines are dropped and before which line each mark goes. The
// second read then copies everything between those places through the
// kernel and writes only the notes and the marks itself.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "epoch_time.h"

namespace rnxmark {

struct byte_range {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

struct copy_plan {
    std::uint64_t size = 0;               // the file's size
    bool ends_with_line_end = true;       // false: its last line has no end
    std::uint64_t notes_at = 0;           // where the header notes go
    std::vector<byte_range> drops;        // dropped lines, ascending
    std::vector<std::uint64_t> anchors;   // for each mark (in events order): the line it goes before, or size
};

// Fed in file order during the first read. The plan holds only while what
// it assumes holds: line ends are LF alone (and LF is what we write), epoch
// times never go back, every epoch time reads, and every mark's place is
// among the last epochs seen or still to come. Otherwise finish() gives
// nothing and the second read scans the file as the passes describe.
class copy_planner {
public:
    copy_planner(std::int64_t offset, bool duplicate, std::int64_t offset2);

    void kept_line(std::uint64_t at, std::string_view text);
    void dropped_line(std::uint64_t begin, std::uint64_t end);
    // A valid mark, after its dropped_line: its shifted times, and its
    // duplicate's, take their places.
    void valid_mark(std::string_view text);
    void notes_after(std::uint64_t at) { notes_at_ = at; have_notes_at_ = true; }
    void line_end_other_than_lf() { usable_ = false; }

    std::optional<copy_plan> finish(std::uint64_t size, bool ends_with_line_end);

    // How many epochs we look back for a mark moved to before them.
    static constexpr std::size_t look_back = 8192;

private:
    struct stamp {
        epoch_time window;
        std::string fine;
        friend bool operator<(const stamp& a, const stamp& b) {
            return a.window != b.window ? a.window < b.window : a.fine < b.fine;
        }
    };
    struct epoch {
        stamp time;
        std::uint64_t at;
    };
    struct waiting {
        stamp time;
        std::size_t index;
        // For a min-heap on time.
        friend bool operator<(const waiting& a, const waiting& b) { return b.time < a.time; }
    };
    void place(const stamp& t);

    std::int64_t offset_;
    bool duplicate_;
    std::int64_t offset2_;
    bool usable_ = true;
    bool have_notes_at_ = false;
    std::uint64_t notes_at_ = 0;
    std::vector<byte_range> drops_;
    std::vector<std::uint64_t> anchors_;
    std::deque<epoch> recent_;  // the last epochs, times ascending
    bool forgot_epochs_ = false;
    std::priority_queue<waiting> waiting_;  // marks whose epoch is still to come
};

}  // namespace rnxmark
