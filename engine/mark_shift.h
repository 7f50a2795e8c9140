// The shift a run gives the valid time marks: the offset, the duplicate
// each mark may get at a second offset, and whether the marks are mended to
// one per photo. One value owns what follows from it: the name the output
// carries, the notes in its header, and the refusal of offsets that leave
// every year a run can write. The refusal by a file's first epoch needs its
// time and so lives with the epoch times (rinex/first_epoch.h), taking this
// value.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rnxmark {

// The longest shift that can keep some time in the years 1 to 9999: from
// the first millisecond of year 1 to the last of year 9999.
inline constexpr std::int64_t longest_shift_ms =
    std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::sys_days{std::chrono::year{10000} / 1 / 1} - std::chrono::sys_days{std::chrono::year{1} / 1 / 1})
        .count() -
    1;

// The header notes go after the file's first lines, as its fourth line and on.
inline constexpr int head_lines = 3;

inline constexpr std::string_view manipulation_prefix = "event manipulation: ";
inline constexpr std::string_view duplication_prefix = "event duplication:  ";

// prefix, the number zero-filled to four characters, " [ms] offset, ", the
// time, three blanks and "COMMENT"; no line end.
std::string header_note(std::string_view prefix, std::int64_t number, std::string_view when);

// "offsets can move a time mark by at most N ms either way (...)".
std::string usable_offsets_text();

// How a refusal names the two offsets: "-t" and "-d" on the command line,
// "the time offset" and "the duplicate offset" in a run's.
struct offset_names {
    std::string_view offset;
    std::string_view duplicate;
};

struct mark_shift {
    std::int64_t offset = 0;  // milliseconds, every valid mark
    // Milliseconds: each mark is also added again this far on (and then
    // moved by the offset as every mark is); none: no duplicates.
    std::optional<std::int64_t> duplicate{};
    // Leave out the marks no photo took and make one for each photo without
    // one (needs a photos folder).
    bool mended = false;

    // The duplicates' whole shift, the offset and the duplicate offset
    // together; only with a duplicate. Both must be usable (refusal()).
    std::int64_t duplicates_ms() const { return offset + duplicate.value_or(0); }

    // The furthest back the shift moves a mark, in milliseconds; 0 when
    // none goes back.
    std::int64_t furthest_back_ms() const;

    // What the output's name carries before its extension:
    // "_100ms_offset", "_100ms_offset_dpl_tm_250ms_offset", and "_mended"
    // after either for a mended run, so that a mended output and an
    // unmended one never replace each other.
    std::string name_suffix() const;

    // The header notes made at `when`, in the order they stand from the
    // fourth line on: as if the offset's and then the duplicate's were each
    // inserted as the fourth line, so the duplicate's stands above. A file
    // of fewer than head_lines lines gets them appended in the order made,
    // the offset's first.
    std::vector<std::string> header_notes(std::string_view when, int file_lines) const;

    // Why no time mark could be shifted, in any file, by these offsets (the
    // duplicates go by both), naming the offsets as `names` say; empty when
    // some could.
    std::string refusal(offset_names names) const;
};

}  // namespace rnxmark
