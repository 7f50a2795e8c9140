#include "rinex/merge_stretch.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "rinex/line_numbers.h"

namespace rnxmark {
namespace {

// Ranges at least this long go through the kernel when copying: a kernel
// copy saves a copy through our memory, but costs a call of its own, which
// short ranges between dense marks would pay many times over.
constexpr std::uint64_t kernel_copy_size = std::uint64_t{64} << 10;

}  // namespace

byte_moving way_for(const output_plan& plan, bool may_copy) {
    return may_copy && plan.native_line_ends ? byte_moving::copy : byte_moving::rewrite;
}

void byte_mover::move(std::uint64_t from, std::uint64_t to) {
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

void merge_stretch(const merge_input& what, std::uint64_t begin, std::uint64_t end, byte_mover& bytes,
                   output_lines& out, const std::function<void()>& written) {
    const output_plan& plan = what.plan;
    const std::vector<timed_mark>& marks = plan.marks;
    constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();
    const bool fails = plan.failure && plan.failure->pass == pass::merge;
    const bool ends_file = end == plan.size;
    std::uint64_t pos = begin;
    std::size_t next_mark = static_cast<std::size_t>(
        std::partition_point(marks.begin(), marks.end(), [&](const timed_mark& m) { return m.place < begin; }) -
        marks.begin());
    std::size_t next_drop = static_cast<std::size_t>(
        std::partition_point(plan.drops.begin(), plan.drops.end(),
                             [&](const byte_range& d) { return d.begin < begin; }) -
        plan.drops.begin());
    bool notes_given = plan.notes_at < begin;
    // Ties at one place: the notes, then the marks, then a dropped line
    // (output_line_of_mark counts lines by the same order).
    for (;;) {
        const std::uint64_t notes_at = notes_given ? never : plan.notes_at;
        const std::uint64_t mark_at = next_mark < marks.size() ? marks[next_mark].place : never;
        const std::uint64_t drop_at = next_drop < plan.drops.size() ? plan.drops[next_drop].begin : never;
        const std::uint64_t fail_at = fails ? plan.failure->at : never;
        const std::uint64_t target = std::min({notes_at, mark_at, drop_at, fail_at, end});
        if (target < pos) throw std::logic_error("the output plan goes back in the file");
        bytes.move(pos, target);
        pos = target;
        if (target == end && !ends_file) break;  // what goes there is the next stretch's
        if (target == notes_at) {
            for (const std::string& note : what.notes) out.write_line(note, true);
            notes_given = true;
        } else if (target == mark_at) {
            out.write_line(marks[next_mark++].line, true);
            written();
        } else if (target == fail_at) {
            throw cannot_read(what.input.path(), line_at(what.input, fail_at) + ": " + plan.failure->what);
        } else if (target == drop_at) {
            pos = plan.drops[next_drop++].end;
        } else {
            break;  // the end of the file, with everything placed
        }
    }
}

marks_written::marks_written(std::size_t marks, run_log& log) : marks_(marks), progress_(marks, log) { tell(0); }

bool marks_written::tell(std::size_t done) {
    const std::size_t up_to = std::min(done + 1, marks_);
    if (told_ >= up_to) return false;
    for (; told_ < up_to; ++told_) progress_.next();
    return true;
}

}  // namespace rnxmark
