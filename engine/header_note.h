// The COMMENT lines that record a run in the output's header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rnxmark {

inline constexpr std::string_view manipulation_prefix = "event manipulation: ";
inline constexpr std::string_view duplication_prefix = "event duplication:  ";

// prefix, the number zero-filled to four characters, " [ms] offset, ", the
// time, three blanks and "COMMENT"; no line end.
std::string header_note(std::string_view prefix, std::int64_t number, std::string_view when);

// "%Y-%m-%d %H:%M:%S" of the local time now, or of SOURCE_DATE_EPOCH (seconds
// since 1970) when that is set, so that a run can be reproduced to the byte.
std::string note_time_text();

}  // namespace rnxmark
