// The time marks themselves: pass 1 takes a valid mark out of the file and
// adds its duplicate, pass 2 shifts it by the offset (pass 3, putting them
// back, is the second read's; run.h says which read carries out which
// pass).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mark_shift.h"
#include "rinex/epoch_time.h"

namespace rnxmark {

// Pass 1 for a valid mark's line: the mark, followed by a copy shifted by
// the shift's duplicate offset when it has one, appended to `events`.
void extract_time_marks(std::string_view mark, const mark_shift& shift, std::vector<std::string>& events);

// Pass 2: every mark, duplicates included, moved by offset.
std::vector<std::string> shift_time_marks(const std::vector<std::string>& events,
                                          std::int64_t offset);

}  // namespace rnxmark
