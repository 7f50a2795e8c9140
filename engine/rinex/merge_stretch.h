// The merge's parts that any way of writing the output shares: moving the
// input's bytes, one stretch of the output with the marks and notes put in,
// and the progress as the operator sees it. second_read.cpp writes the
// output from the start; trailing_output.cpp writes it behind the first read
// and ends it from where that stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "rinex/chunk_reader.h"
#include "rinex/first_read.h"
#include "rinex/mark_progress.h"
#include "files/output_lines.h"

namespace rnxmark {

enum class byte_moving {
    copy,     // ranges as they stand, through the kernel where it can
    rewrite,  // line by line, each line end made the platform's own
};

// The way the plan allows: copying needs native line ends.
byte_moving way_for(const output_plan& plan, bool may_copy);

// What a merge writes out: the input, as the first read planned
// it, with these header notes.
struct merge_input {
    const byte_source& input;
    const output_plan& plan;
    const std::vector<std::string>& notes;
};

// Moves the input's lines in [from, to) to the output; each call starts at
// or after where the one before ended. Both ways read the file ahead in
// large blocks; copying writes the lines as they stand and hands long
// ranges to the kernel, rewriting makes each line end the platform's own.
class byte_mover {
public:
    // Copying reads ahead only a little: the ranges between marks are read
    // only when too short for the kernel, and what was read ahead of one
    // goes through our memory too, while the kernel copies it in one go.
    static constexpr std::size_t copy_read_ahead = std::size_t{64} << 10;

    byte_mover(const byte_source& input, const output_plan& plan, byte_moving way, output_lines& out,
               stop_request stop)
        : input_(input),
          plan_(plan),
          way_(way),
          reader_(input, false, stop, way == byte_moving::copy ? copy_read_ahead : chunk_reader::default_block_size),
          out_(out) {}

    void move(std::uint64_t from, std::uint64_t to);

private:
    const byte_source& input_;
    const output_plan& plan_;
    byte_moving way_;
    chunk_reader reader_;
    output_lines& out_;
    std::string_view chunk_;
    std::uint64_t chunk_at_ = 0;
};

// Writes the output of the stretch of the input [begin, end): its bytes
// through `bytes`, the plan's notes and marks put in among them, its dropped
// lines left out; `written` after each mark. What goes at `begin` (the
// notes, marks, a dropped line) is this stretch's, what goes at `end` the
// next one's, but for the stretch that ends the file, which takes all that
// goes there. A stretch begins at a line start outside the dropped lines;
// stretches written one after the other through one output_lines give the
// bytes of one stretch that holds them all.
void merge_stretch(const merge_input& what, std::uint64_t begin, std::uint64_t end, byte_mover& bytes,
                   output_lines& out, const std::function<void()>& written);

// The marks' progress as one merge tells it, whichever thread writes them:
// the share of each mark before it goes in, told on the calling thread.
class marks_written {
public:
    marks_written(std::size_t marks, run_log& log);

    // Tells what is new once `done` marks are in; false when nothing is.
    bool tell(std::size_t done);
    // While marks go in elsewhere and none is new: lets the log handle what
    // is pending (a stop asked, say).
    void wait() { progress_.wait(); }

private:
    std::size_t marks_;
    mark_progress progress_;
    std::size_t told_ = 0;
};

}  // namespace rnxmark
