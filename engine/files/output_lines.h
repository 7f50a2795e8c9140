// The lines of an output as the merge writes them: every line gets the
// platform's line end, a line written without one gets it before anything
// follows (two lines are never glued together), and small writes are
// gathered into large ones for the sink.
#pragma once

#include <string_view>

#include "files/byte_buffer.h"
#include "files/byte_sink.h"

namespace rnxmark {

class output_lines {
public:
    // `gather`: how much of the small writes is gathered at most.
    explicit output_lines(byte_sink& sink, std::size_t gather = std::size_t{1} << 20);
    output_lines(const output_lines&) = delete;
    output_lines& operator=(const output_lines&) = delete;

    // Writes a line and the platform's line end when has_end is set.
    void write_line(std::string_view text, bool has_end);
    // Whole lines as they stand; line ends become the platform's own.
    // `line_goes_on`: the next bytes written go on with the last line (one
    // too long to be read whole), so it needs no end of ours.
    void write_bytes(std::string_view lines, bool line_goes_on = false);
    // Whole lines as they stand, their ends already the platform's own.
    void write_as_they_stand(std::string_view lines, bool line_goes_on = false);
    // Part of the input as it stands (whole lines, which already end as the
    // platform's lines do); `ends_open`: the part ends in a line without
    // its end.
    void copy_range(const byte_source& from, std::uint64_t offset, std::uint64_t length, bool ends_open);

    // Hands what is gathered to the sink; the last call before the sink is
    // done with (what is not flushed is not written).
    void flush();

private:
    void put(std::string_view bytes);

    byte_sink& sink_;
    std::size_t gather_;
    byte_buffer buffer_;
    std::size_t used_ = 0;
    bool missing_end_ = false;
};

}  // namespace rnxmark
