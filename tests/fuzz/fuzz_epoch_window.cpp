// The epoch-time field: whatever 24 characters come in, reading either fails
// cleanly or gives a time that writes back and reads back the same; a mark
// line built on it shifts without breaking its length or its tail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rinex/epoch_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < rnxmark::window_size) return 0;
    const std::string window(reinterpret_cast<const char*>(data), rnxmark::window_size);
    std::uint64_t bits = 0;
    for (std::size_t i = rnxmark::window_size; i < size && i < rnxmark::window_size + 8; ++i)
        bits = bits << 8 | data[i];
    const auto ms = static_cast<std::int64_t>(bits);
    try {
        const rnxmark::epoch_time t = rnxmark::parse_epoch_time(window);
        const std::string written = rnxmark::format_epoch_time(t);
        if (written.size() != rnxmark::window_size) std::abort();
        // A window of four decimals reads back exactly; an odd one that
        // squeezes in more (one-digit seconds) loses them once, then holds.
        const rnxmark::epoch_time again = rnxmark::parse_epoch_time(written);
        if (t.time_since_epoch().count() % 100 == 0 ? again != t
                                                    : rnxmark::format_epoch_time(again) != written)
            std::abort();
    } catch (const rnxmark::epoch_time_error&) {
    }
    const std::string line = "> " + window + "567  5  0";
    try {
        const std::string shifted = rnxmark::shift_mark_line(line, ms);
        if (shifted.size() != line.size() || !shifted.ends_with("567  5  0")) std::abort();
    } catch (const rnxmark::epoch_time_error&) {
    }
    return 0;
}
