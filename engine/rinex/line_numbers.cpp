#include "rinex/line_numbers.h"

#include "rinex/chunk_reader.h"
#include "files/line_ends.h"

namespace rnxmark {

std::uint64_t line_number_at(const byte_source& input, std::uint64_t at) {
    chunk_reader reader(input, false);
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

std::string line_at(const byte_source& input, std::uint64_t at) {
    return "line " + std::to_string(line_number_at(input, at));
}

}  // namespace rnxmark
