/*
 * Splits a line's time into the parsed window and the finer digits, copied as text with their
 * count.
 */
#include "rinex/full_time.h"

#include <algorithm>

namespace rnxmark {

full_time read_full_time(std::string_view line) {
    full_time t{parse_line_time(line)};
    const std::string_view fine = fine_digits(line);
    std::copy(fine.begin(), fine.end(), t.fine.begin());
    t.fine_length = static_cast<std::uint8_t>(fine.size());
    return t;
}

}  // namespace rnxmark
