// The output written behind the first read, on a thread of its own: where
// the disk is fast, copying the input into the output is most of a run, and
// one core can copy while the other reads (and the backup shares both).
//
// A mark moves by the offsets only, so once the first read is well past a
// time, every mark read so far that goes before the epochs of that time is
// placed, and the marks still to be read go after them: the output up to
// there can be written. That holds for the files receivers write; one that
// breaks it (a mark read late that goes back further, line ends that are
// not the platform's, a mark before every epoch remembered) shows it once
// the read is done, when what was written is checked against the plan: if
// it is not the start of the output the plan gives, byte for byte, it is
// thrown away and the output written anew, as without this. The writer
// copies the lines as they stand when the first chunk's line ends are the
// platform's own (a later line end that is not stops it), and otherwise
// rewrites them, which gives the same bytes for any file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "files/byte_sink.h"
#include "files/byte_source.h"
#include "rinex/first_read.h"
#include "run_log.h"
#include "run_settings.h"
#include "rinex/second_read.h"
#include "stop_request.h"

namespace rnxmark {

class trailing_output {
public:
    // Starts writing `out` as the first read tells how far it has got
    // (`seen`). `notes`: the header notes, as a file with its first three
    // lines gets them. `margin_ms`: how much earlier than the latest epoch
    // read a mark still to be read may be (before the offsets move it).
    trailing_output(const byte_source& input, const run_settings& settings, std::vector<std::string> notes,
                    byte_sink& out, stop_request stop, std::int64_t margin_ms);
    // Stops the writing, if it goes on, and waits for it.
    ~trailing_output();
    trailing_output(const trailing_output&) = delete;
    trailing_output& operator=(const trailing_output&) = delete;

    // For read_first, on the reading thread, after each chunk.
    void seen(const first_read_point& point);

    // Once the first read is done, on its thread: when what was written is
    // the start of the output merge_time_marks gives for `what` the way
    // `way`, writes the rest, telling the progress as it does, and returns
    // true; otherwise stops and returns false, `out` to be written anew.
    bool finish(const merge_input& what, byte_moving way, run_log& log);

private:
    // A stretch of the input the writer may write: its marks (placed, in
    // the order they go back) and dropped lines.
    struct stretch_ready {
        byte_moving way = byte_moving::copy;
        std::vector<timed_mark> marks;
        std::vector<byte_range> drops;
        std::uint64_t notes_at = 0;
        std::uint64_t to = 0;
    };

    void hand_on(const first_read_point& point, std::uint64_t to);
    void write();
    bool lines_up_with(const merge_input& what, byte_moving way) const;
    void close();
    void abandon();

    const byte_source& input_;
    std::int64_t look_back_ms_;  // how far before the latest epoch a mark read later may go
    std::vector<std::string> notes_;
    byte_sink& out_;
    stop_request stop_;
    stop_flag abandoned_{false};

    // On the reading thread: what was handed on.
    bool handing_on_ = true;
    std::optional<byte_moving> writing_way_;  // chosen at the first chunk
    std::uint64_t handed_to_ = 0;
    std::uint64_t notes_at_ = 0;
    std::size_t marks_seen_ = 0;
    std::size_t marks_handed_ = 0;
    std::size_t drops_handed_ = 0;
    std::vector<std::size_t> marks_waiting_;  // read, not handed on

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<stretch_ready> stretches_;
    std::size_t marks_in_stretches_ = 0;  // handed on, not yet taken by the writer
    bool closed_ = false;                 // nothing more is handed on

    // The writer's own.
    output_plan written_;  // the plan of the stretch being written
    std::atomic<std::size_t> marks_written_{0};
    std::future<void> writer_;
};

}  // namespace rnxmark
