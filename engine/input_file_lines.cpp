// Line numbers for messages, kept apart from the handle itself: they read
// the file with a chunk_reader, which reads through the handle.
#include "chunk_reader.h"
#include "input_file.h"

namespace rnxmark {

std::uint64_t input_file::line_number_at(std::uint64_t at) const {
    chunk_reader reader(*this, false);
    std::uint64_t line = 1;
    std::string_view chunk;
    while (reader.next(chunk)) {
        // The rest of a line too long to be read whole is no line of its own.
        const std::size_t first = reader.continues_line() ? after_first_line_end(chunk) : 0;
        for (std::size_t pos = first; pos < chunk.size();) {
            if (reader.chunk_offset() + pos >= at) return line;
            pos += first_line(chunk.substr(pos)).next;
            ++line;
        }
    }
    return line;
}

std::string input_file::line_at(std::uint64_t at) const { return "line " + std::to_string(line_number_at(at)); }

}  // namespace rnxmark
