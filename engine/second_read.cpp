#include "second_read.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "chunk_reader.h"
#include "mark_progress.h"
#include "line_numbers.h"
#include "output_lines.h"

namespace rnxmark {
namespace {

// Ranges at least this long go through the kernel when copying: a kernel
// copy saves a copy through our memory, but costs a call of its own, which
// short ranges between dense marks would pay many times over.
constexpr std::uint64_t kernel_copy_size = std::uint64_t{256} << 10;

// Moves the input's lines in [from, to) to the output; each call starts at
// or after where the one before ended. Both ways read the file ahead in
// large blocks; copying writes the lines as they stand and hands long
// ranges to the kernel, rewriting makes each line end the platform's own.
class byte_mover {
public:
    byte_mover(const byte_source& input, const output_plan& plan, byte_moving way, output_lines& out,
               stop_request stop)
        : input_(input), plan_(plan), way_(way), reader_(input, false, stop), out_(out) {}

    void move(std::uint64_t from, std::uint64_t to) {
        // Chunks end at line ends, and so do the ranges: every piece is whole
        // lines, but for the pieces of a line too long to be read whole.
        while (from < to) {
            const std::uint64_t read_to = chunk_at_ + chunk_.size();
            if (from >= read_to && way_ == byte_moving::copy && to - from >= kernel_copy_size) {
                out_.copy_range(input_, from, to - from, to == plan_.size && !plan_.ends_with_line_end);
                reader_.skip_to(to);
                chunk_ = {};
                chunk_at_ = to;
                return;
            }
            if (from >= read_to) {
                if (from > read_to) reader_.skip_to(from);
                if (!reader_.next(chunk_)) input_.changed();
                chunk_at_ = reader_.chunk_offset();
                continue;
            }
            const std::uint64_t end = std::min(to, read_to);
            const std::string_view piece = chunk_.substr(static_cast<std::size_t>(from - chunk_at_),
                                                         static_cast<std::size_t>(end - from));
            const bool line_goes_on = end == read_to && reader_.ends_inside_line();
            if (way_ == byte_moving::copy)
                out_.write_as_they_stand(piece, line_goes_on);
            else
                out_.write_bytes(piece, line_goes_on);
            from = end;
        }
    }

private:
    const byte_source& input_;
    const output_plan& plan_;
    byte_moving way_;
    chunk_reader reader_;
    output_lines& out_;
    std::string_view chunk_;
    std::uint64_t chunk_at_ = 0;
};

}  // namespace

byte_moving way_for(const output_plan& plan, bool may_copy) {
    return may_copy && plan.native_line_ends ? byte_moving::copy : byte_moving::rewrite;
}

void merge_time_marks(const merge_input& what, byte_moving way, byte_sink& sink, run_log& log, stop_request stop) {
    const byte_source& input = what.input;
    const output_plan& plan = what.plan;
    output_lines out(sink);
    byte_mover bytes(input, plan, way, out, stop);
    const std::vector<timed_mark>& marks = plan.marks;

    mark_progress progress(marks.size(), log);
    if (!marks.empty()) progress.next();

    constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();
    const bool fails = plan.failure && plan.failure->pass == pass::merge;
    std::uint64_t pos = 0;
    std::size_t next_mark = 0;
    std::size_t next_drop = 0;
    bool notes_given = false;
    // Ties at one place: the notes, then the marks, then a dropped line
    // (output_line_of_mark counts lines by the same order).
    for (;;) {
        const bool marks_left = next_mark < marks.size();
        const std::uint64_t notes_at = notes_given ? never : plan.notes_at;
        const std::uint64_t mark_at = marks_left ? marks[next_mark].place : never;
        const std::uint64_t drop_at = next_drop < plan.drops.size() ? plan.drops[next_drop].begin : never;
        const std::uint64_t fail_at = fails ? plan.failure->at : never;
        const std::uint64_t target = std::min({notes_at, mark_at, drop_at, fail_at, plan.size});
        if (target < pos) throw std::logic_error("the output plan goes back in the file");
        bytes.move(pos, target);
        pos = target;
        if (target == notes_at) {
            for (const std::string& note : what.notes) out.write_line(note, true);
            notes_given = true;
        } else if (target == mark_at) {
            out.write_line(marks[next_mark].line, true);
            if (++next_mark < marks.size()) progress.next();
        } else if (target == fail_at) {
            throw cannot_read(input.path(), line_at(input, fail_at) + ": " + plan.failure->what);
        } else if (target == drop_at) {
            pos = plan.drops[next_drop++].end;
        } else {
            break;  // the end of the file, with everything placed
        }
    }
    out.flush();
}

std::uint64_t output_line_of_mark(const byte_source& input, const output_plan& plan, std::size_t notes,
                                  std::size_t mark) {
    const std::uint64_t place = plan.marks[mark].place;
    const auto dropped_before = std::lower_bound(plan.drops.begin(), plan.drops.end(), place,
                                                 [](const byte_range& d, std::uint64_t at) { return d.begin < at; }) -
                                plan.drops.begin();
    // Every mark before it in the list goes at or before its place.
    return line_number_at(input, place) + (plan.notes_at <= place ? notes : 0) + mark -
           static_cast<std::uint64_t>(dropped_before);
}

}  // namespace rnxmark
