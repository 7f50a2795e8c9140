/*
 * Turns the offset and the optional duplicate offset into the output's name suffix, its header
 * notes and the reason to refuse them. The sums taken elsewhere are not checked for overflow, so
 * refusal() has to accept the offsets first.
 */
#include "mark_shift.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace rnxmark {
namespace {

bool usable(std::int64_t ms) { return ms >= -longest_shift_ms && ms <= longest_shift_ms; }

// "_<N>ms_offset", appended piece by piece: GCC 12 warns wrongly about
// "_" + std::string.
void append_offset(std::string& to, std::string_view start, std::int64_t ms) {
    to.append(start).append(std::to_string(ms)).append("ms_offset");
}

}  // namespace

// Four characters is the least width, not a limit: 5 gives 0005, and 12345 is written whole.
std::string header_note(std::string_view prefix, std::int64_t number, std::string_view when) {
    std::array<char, 32> digits{};
    // printf puts the zeros after the sign: -5 gives -005.
    std::snprintf(digits.data(), digits.size(), "%04lld", static_cast<long long>(number));
    std::string note(prefix);
    note.append(digits.data());
    note.append(" [ms] offset, ");
    note.append(when);
    note.append("   COMMENT");
    return note;
}

std::string usable_offsets_text() {
    return "offsets can move a time mark by at most " + std::to_string(longest_shift_ms) +
           " ms either way (from the year 1 to the year 9999)";
}

std::int64_t mark_shift::furthest_back_ms() const {
    // A duplicate that goes forward leaves the mark itself furthest back: offset -100 with
    // duplicate 250 gives 100, while offset 100 with duplicate -250 gives 150.
    const std::int64_t lowest = offset + std::min<std::int64_t>(0, duplicate.value_or(0));
    return std::max<std::int64_t>(0, -lowest);
}

std::string mark_shift::name_suffix() const {
    std::string suffix;
    append_offset(suffix, "_", offset);
    // Tests whether a duplicate is set, not its value, so a duplicate offset of 0 still shows in
    // the name.
    if (duplicate) append_offset(suffix, "_dpl_tm_", *duplicate);
    if (mended) suffix.append("_mended");
    return suffix;
}

std::vector<std::string> mark_shift::header_notes(std::string_view when, int file_lines) const {
    std::vector<std::string> notes{header_note(manipulation_prefix, offset, when)};
    if (duplicate) {
        std::string note = header_note(duplication_prefix, *duplicate, when);
        if (file_lines >= head_lines)
            notes.insert(notes.begin(), std::move(note));
        else
            notes.push_back(std::move(note));
    }
    return notes;
}

// Each offset must be usable alone before the sum is looked at, so a duplicate that pulls back
// does not excuse an offset out of range. Two usable offsets can still fail together: with both at
// longest_shift_ms the duplicates would move twice the limit.
std::string mark_shift::refusal(offset_names names) const {
    const std::string range = usable_offsets_text();
    if (!usable(offset))
        return std::string(names.offset) + " " + std::to_string(offset) + " ms leaves every year a run can write: " +
               range;
    if (!duplicate) return {};
    if (!usable(*duplicate))
        return std::string(names.duplicate) + " " + std::to_string(*duplicate) +
               " ms leaves every year a run can write: " + range;
    // Each is within the range, so their sum cannot overflow.
    if (!usable(duplicates_ms()))
        return std::string(names.offset) + " and " + std::string(names.duplicate) +
               " together move the duplicates by " + std::to_string(duplicates_ms()) +
               " ms, which leaves every year a run can write: " + range;
    return {};
}

}  // namespace rnxmark
