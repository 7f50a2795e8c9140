// The chunk reader and the line scan: for every block size the lines are
// those of reading the file whole, no chunk splits a line, and the scan finds
// the same lines at the same places.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "rinex/chunk_reader.h"
#include "rinex/line_scan.h"
#include "memory_bytes.h"
#include "run_error.h"

namespace {

struct line {
    std::string text;
    bool has_end;
    bool operator==(const line&) const = default;
};

// The lines of the bytes, or nothing when they don't decode.
bool read_lines(const std::string& bytes, std::size_t block, std::vector<line>& lines, std::string& scanned) {
    try {
        const rnxmark::testing::memory_source input(bytes);
        rnxmark::chunk_reader reader(input, true, nullptr, block);
        std::string_view chunk;
        rnxmark::scan_state scan;
        rnxmark::line_classifier kinds;
        while (reader.next(chunk)) {
            if (chunk.empty()) std::abort();
            rnxmark::scan_chunk(chunk, reader.continues_line(), scan, [&](const rnxmark::found_line& f) {
                scanned += std::to_string(reader.chunk_offset() + f.at) + ':';
                scanned += std::to_string(static_cast<int>(kinds.next(f.line.text))) + ':';
                // A line too long to be read whole is seen by its start.
                scanned += f.line.text.substr(0, rnxmark::longest_judged_line + 1);
                scanned += '\n';
                return kinds.lines_to_follow();
            });
            bool continued = reader.continues_line();
            for (std::string_view rest = chunk; !rest.empty(); continued = false) {
                const rnxmark::line_at_start l = rnxmark::first_line(rest);
                if (continued) {
                    if (lines.empty() || lines.back().has_end) std::abort();
                    lines.back().text += l.text;
                    lines.back().has_end = l.has_end;
                } else {
                    // A line is split only when it is too long to be judged.
                    if (!l.has_end && reader.ends_inside_line() && l.text.size() <= rnxmark::longest_judged_line)
                        std::abort();
                    lines.push_back({std::string(l.text), l.has_end});
                }
                rest.remove_prefix(l.next);
                // Only the file's last chunk, or one that ends inside a long line, ends in an open line.
                if (!l.has_end && !rest.empty()) std::abort();
            }
        }
        return true;
    } catch (const rnxmark::run_error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t block = 1 + data[0] % 64;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<line> whole, split;
    std::string scanned_whole, scanned_split;
    const bool ok_whole = read_lines(bytes, bytes.size() + 1, whole, scanned_whole);
    const bool ok_split = read_lines(bytes, block, split, scanned_split);
    if (ok_whole != ok_split) std::abort();
    if (ok_whole && (whole != split || scanned_whole != scanned_split)) std::abort();
    return 0;
}
