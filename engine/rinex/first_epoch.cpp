#include "rinex/first_epoch.h"

#include "rinex/chunk_reader.h"
#include "rinex/line_scan.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

// Marks lie within hours of the first epoch; a day on either side keeps a
// mark a little before it, or a long file's later marks, from being
// refused for what the first epoch says.
constexpr std::chrono::hours mark_margin{24};

bool shifts(epoch_time t, std::int64_t ms) {
    try {
        add_milliseconds(t, ms);
        return true;
    } catch (const epoch_time_error&) {
        return false;
    }
}

// `what` names the shift: "the time offset 5 ms".
std::string refusal_for(epoch_time first, std::int64_t ms, const std::string& what, const std::string& whose) {
    if (shifts(first - mark_margin, ms) || shifts(first + mark_margin, ms)) return {};
    const std::string text = time_text(first);
    return what + " moves " + whose + " (its first epoch is " + text.substr(0, text.find('.')) + ") " +
           (ms > 0 ? "past the year 9999" : "before the year 1");
}

}  // namespace

std::optional<epoch_time> first_epoch_time(const byte_source& input, stop_request stop) {
    chunk_reader reader(input, false, stop);
    scan_state scan;
    line_classifier lines;
    std::optional<epoch_time> first;
    std::string_view chunk;
    while (!first && reader.next(chunk)) {
        scan_chunk(chunk, reader.continues_line(), scan, [&](const found_line& found) {
            if (!first && is_anchor(found.line.text, lines.next(found.line.text))) {
                try {
                    first = parse_line_time(found.line.text);
                } catch (const epoch_time_error&) {
                    // The next that reads.
                }
            }
            return lines.lines_to_follow();
        });
    }
    return first;
}

std::string offsets_refusal_at(epoch_time first, const mark_shift& shift) {
    if (std::string why = refusal_for(first, shift.offset, "the time offset " + std::to_string(shift.offset) + " ms",
                                      "every mark of this file");
        !why.empty())
        return why;
    if (!shift.duplicate) return {};
    // Each is a usable offset already, so their sum cannot overflow.
    return refusal_for(first, shift.duplicates_ms(),
                       "the duplicates' shift of " + std::to_string(shift.duplicates_ms()) +
                           " ms (the time offset and the duplicate offset together)",
                       "every duplicate of this file");
}

}  // namespace rnxmark
