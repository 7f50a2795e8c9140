// Finds the few lines of a chunk that the passes look at without splitting
// every line: the file's first three lines (the notes go after them), the
// header's lines (an earlier run's notes), every line that starts with '>'
// (epochs, time marks and other events), the lines that an event announces
// after it, and lines that hold the invalid-mark comment.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "rinex/chunk_reader.h"
#include "rinex/header_note.h"
#include "files/line_ends.h"
#include "rinex/line_kinds.h"

namespace rnxmark {

// Is the line starting at `at` one the passes look at? Every position in a
// chunk given here starts a line.
struct found_line {
    line_at_start line;
    std::size_t at = 0;      // where it starts in the chunk
    int head_index = -1;     // 0, 1, 2 for the file's first three lines
    bool in_header = false;  // before END OF HEADER and the first '>' line
};

// What the scan carries from one chunk to the next.
struct scan_state {
    int heads_seen = 0;  // the file's first lines, up to three
    bool in_header = true;
    std::size_t header_lines = 0;
    std::size_t follow = 0;  // lines right after the last found one that are found too
};

// A file that is no RINEX file has no END OF HEADER; its header ends here.
inline constexpr std::size_t most_header_lines = 1000;

// on_line(const found_line&) gets each found line, in file order, and
// returns how many of the lines right after it must be found too. A chunk
// that continues a line (chunk_reader::continues_line) has its first whole
// line after that line's end. Returns where the first line of the chunk
// starts: 0, or after the continued line, or npos when all of the chunk
// continues it.
template <typename OnLine>
std::size_t scan_chunk(std::string_view chunk, bool continues_line, scan_state& state, OnLine&& on_line) {
    const std::size_t size = chunk.size();
    const char* data = chunk.data();

    // Both searches are cached so that the chunk is scanned once for each.
    std::size_t next_mark = 0;     // next '>' at a line start, or size
    std::size_t next_comment = 0;  // start of the next line holding the comment, or size
    const auto find_mark = [&](std::size_t from) {
        while (from < size) {
            const void* hit = std::memchr(data + from, '>', size - from);
            if (!hit) return size;
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
            if (at == 0 || is_line_end(data[at - 1])) return at;
            from = at + 1;
        }
        return size;
    };
    // A 'T' hardly ever stands in observation data, so memchr for it and a
    // compare beats any general substring search here.
    const auto find_comment = [&](std::size_t from) {
        while (from + invalid_mark_comment_core.size() <= size) {
            const void* hit = std::memchr(data + from, 'T', size - from - invalid_mark_comment_core.size() + 1);
            if (!hit) return size;
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
            if (std::memcmp(data + at, invalid_mark_comment_core.data(), invalid_mark_comment_core.size()) == 0) {
                std::size_t start = at;
                while (start > 0 && !is_line_end(data[start - 1])) --start;
                return start;
            }
            from = at + 1;
        }
        return size;
    };

    const std::size_t first = continues_line ? after_first_line_end(chunk) : 0;
    if (first == std::string_view::npos) return first;
    std::size_t pos = first;
    next_mark = find_mark(pos);
    next_comment = find_comment(pos);
    while (pos < size) {
        // The line at pos is found for its own sake (a head, a header line,
        // one that the line before announced); else the next that is.
        const int head = state.heads_seen < head_lines ? state.heads_seen++ : -1;
        state.in_header = state.in_header && data[pos] != '>' && state.header_lines < most_header_lines;
        const bool header = state.in_header;
        std::size_t at = pos;
        if (header) {
            ++state.header_lines;
        } else if (head < 0 && state.follow == 0) {
            if (next_mark < pos) next_mark = find_mark(pos);
            if (next_comment < pos) next_comment = find_comment(pos);
            at = std::min(next_mark, next_comment);
            if (at == size) return first;
        }
        found_line found{first_line(chunk.substr(at)), at, head, header};
        pos = at + found.line.next;
        if (header && has_label(found.line.text, "END OF HEADER")) state.in_header = false;
        state.follow = on_line(found);
    }
    return first;
}

}  // namespace rnxmark
