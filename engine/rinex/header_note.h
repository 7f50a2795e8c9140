// The COMMENT lines that record a run in the output's header.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The shift's own notes, their prefixes and where they go (head_lines).
#include "mark_shift.h"

namespace rnxmark {

// The note of a mended output: how many marks were made from photo times,
// the furthest any may be off, and how many were left out.
std::string mend_note(std::size_t made, std::int64_t largest_bound_us, std::size_t left_out);

// Whether a header line is the note a run puts into every output: what tells
// an earlier output from an input.
inline bool is_manipulation_note(std::string_view line) { return line.starts_with(manipulation_prefix); }

// SOURCE_DATE_EPOCH (whole seconds since 1970) when it is set and not empty,
// so that a run can be reproduced to the byte. A value that is no such
// number, or lies beyond the year 9999, is refused with a run_error: a run
// meant to be reproducible must not quietly take the clock instead.
std::optional<std::time_t> source_date_epoch();

// "%Y-%m-%d %H:%M:%S" of the local time now, or of SOURCE_DATE_EPOCH.
std::string note_time_text();

}  // namespace rnxmark
