/*
 * Collects a few facts while the input is read and turns them, with the finished marks, into log
 * lines. line_seen, header_line_seen and epoch_seen only update fields; lines reads those fields
 * and changes none, so it belongs after the last of these calls. It expects the marks sorted by
 * time and already placed, since it finds those outside the epochs and those sharing an interval
 * by looking at neighbours.
 */
#include "rinex/run_findings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>

#include "rinex/header_note.h"
#include "rinex/mark_pattern.h"
#include "rinex/offset_text.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

// Camera delays are milliseconds; more than this is most likely a value
// typed in microseconds.
constexpr std::int64_t most_likely_offset_ms = 1000;

// Exactly one second still passes: 1000 and -1000 give false, 1001 and -1001 give true.
bool beyond_a_second(std::int64_t ms) {
    return ms > most_likely_offset_ms || ms < -most_likely_offset_ms;
}

// a + b, where an overflow is beyond a second too.
bool sum_beyond_a_second(std::int64_t a, std::int64_t b, std::int64_t& sum) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    // The room left is tested before adding, because signed overflow is undefined. Knowing the
    // sign of b keeps the subtractions themselves in range.
    if ((b > 0 && a > most - b) || (b < 0 && a < least - b)) {
        // The message then shows the nearest limit in place of the sum.
        sum = b > 0 ? most : least;
        return true;
    }
    sum = a + b;
    return beyond_a_second(sum);
}

std::string counted(std::string_view what, std::size_t count) {
    return std::string(what) + ": " + std::to_string(count);
}

// "0100 [ms] offset, 2026-12-16 10:15:00" of a note's line.
std::string note_text(std::string_view line) {
    // substr throws when the line is shorter than the prefix, so only lines that
    // is_manipulation_note accepted may come here.
    std::string_view text = line.substr(manipulation_prefix.size());
    // Searching from the end cuts at the label and keeps an earlier COMMENT within the note's own
    // text.
    const std::size_t label = text.rfind("COMMENT");
    if (label != std::string_view::npos) text = text.substr(0, label);
    return std::string(without_trailing_blanks(text));
}

void note_truncated(std::vector<std::string>& found, std::string_view what, std::string_view text,
                    std::int64_t ms) {
    if (offset_was_truncated(text))
        found.push_back(std::string(what) + " " + std::string(offset_as_typed(text)) + " taken as " +
                        std::to_string(ms) + " ms");
}

}  // namespace

void run_findings::line_seen(std::uint64_t at, std::string_view text, line_kind kind) {
    if (kind != line_kind::other || !text.starts_with('>')) return;
    // The size is tested before the column is read. The count is 0 only at the first such line, so
    // its place is kept and later ones just add to the count.
    if (text.size() > flag_column && text[flag_column] == '5' && flag_5_kept_++ == 0) first_flag_5_kept_at_ = at;
}

void run_findings::header_line_seen(std::string_view text) {
    // The first note met is kept. A run puts its notes on the fourth and fifth lines, above older
    // ones, so this is the latest run's.
    if (!earlier_note_ && is_manipulation_note(text)) earlier_note_ = note_text(text);
}

// The first epoch sets both bounds, and later ones may come in any order. Both are therefore set
// or both empty, which lets lines read latest_ after testing only earliest_.
void run_findings::epoch_seen(const full_time& time) {
    if (!earliest_ || time < *earliest_) earliest_ = time;
    if (!latest_ || *latest_ < time) latest_ = time;
}

std::vector<std::string> run_findings::lines(const std::vector<timed_mark>& marks, const run_settings& s,
                                             const line_numbers& numbers,
                                             const std::vector<flight_mark>& flight_marks) const {
    std::vector<std::string> found;
    if (earlier_note_)
        found.push_back("this file was shifted before (header note: " + *earlier_note_ +
                        "); its marks are shifted again");
    if (flag_5_kept_ > 0) {
        std::string where;
        try {
            where = "on line " + std::to_string(numbers.in_input(first_flag_5_kept_at_));
        } catch (const std::exception&) {
            // Only for a message: a file that no longer reads still gets it.
            where = "at byte " + std::to_string(first_flag_5_kept_at_);
        }
        found.push_back(counted("flag-5 lines not taken as time marks, left unshifted", flag_5_kept_) +
                        ", the first " + where);
    }

    // Without an epoch the next two checks are skipped, so these marks are told of once.
    if (!marks.empty() && !latest_) {
        found.push_back(counted("time marks with no epoch in the file", marks.size()) + ", the first at " +
                        time_text(marks.front().time) + ", written at the end of the file");
    }
    // The marks are in time order, so those outside the epochs are at either end.
    if (earliest_) {
        // A mark at the first epoch's own time counts as inside: with that epoch at 10:00:00,
        // marks at 09:59:58, 09:59:59 and 10:00:00 give a count of 2.
        const auto inside = std::find_if(marks.begin(), marks.end(),
                                         [&](const timed_mark& m) { return !(m.time < *earliest_); });
        if (inside != marks.begin())
            found.push_back(counted("time marks before the first epoch", inside - marks.begin()) +
                            ", the first at " + time_text(marks.front().time) +
                            ", written before the first epoch");
    }
    if (latest_) {
        const auto after = std::find_if(marks.begin(), marks.end(),
                                        [&](const timed_mark& m) { return *latest_ < m.time; });
        if (after != marks.end())
            found.push_back(counted("time marks after the last epoch", marks.end() - after) + ", the first at " +
                            time_text(after->time) + ", written at the end of the file");
    }

    const mark_pattern pattern = find_mark_pattern(flight_marks);
    for (std::string& line : mark_pattern_lines(pattern)) found.push_back(std::move(line));
    std::vector<std::uint64_t> told_as_doubles;
    for (const double_trigger& d : pattern.doubles) told_as_doubles.push_back(d.mark);
    // The binary search below needs the numbers sorted.
    std::sort(told_as_doubles.begin(), told_as_doubles.end());

    // Readers that keep one event per epoch interval drop every mark after
    // the first between two epochs: those written before the same epoch. A
    // double trigger's second mark (and its duplicate) nearly always shares
    // its interval, and is told of above already.
    const auto among_epochs = [&](const timed_mark& m) { return earliest_ && !(m.time < *earliest_) && !(*latest_ < m.time); };
    std::size_t sharing = 0;
    std::size_t first_sharing = 0;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        // Marks with the same place are neighbours, so comparing each with the one before counts
        // all but the first of an interval: places 500, 500, 500, 900 give 2.
        if (marks[i].place != marks[i - 1].place || !among_epochs(marks[i])) continue;
        // A duplicate carries the number of the mark it comes from, so this passes over both.
        if (std::binary_search(told_as_doubles.begin(), told_as_doubles.end(), marks[i].number)) continue;
        // The index is kept, not the place, because in_output asks for a position in marks.
        if (sharing++ == 0) first_sharing = i;
    }
    if (sharing > 0) {
        std::string line;
        try {
            // This lookup reads the input again and may throw; the finding is still told without
            // its line.
            line = "line " + std::to_string(numbers.in_output(first_sharing));
        } catch (const std::exception&) {
            line = "line unknown";
        }
        found.push_back(counted("time marks sharing an epoch interval with an earlier mark", sharing) +
                        ", the first at " + time_text(marks[first_sharing].time) + " (" + line +
                        "); PPK software that keeps one event per epoch uses only the first");
    }

    const mark_shift& shift = s.shift;
    if (beyond_a_second(shift.offset))
        found.push_back("time offset of more than one second: " + std::to_string(shift.offset) + " ms");
    std::int64_t both = 0;
    // Two offsets can each pass alone and still add up to too much: 600 ms and 600 ms give 1200
    // ms.
    if (shift.duplicate && sum_beyond_a_second(shift.offset, *shift.duplicate, both))
        found.push_back("time offset plus duplicate offset of more than one second: " + std::to_string(both) +
                        " ms");
    note_truncated(found, "time offset", s.offset_text, shift.offset);
    if (shift.duplicate) note_truncated(found, "duplicate offset", s.offset2_text, *shift.duplicate);
    return found;
}

}  // namespace rnxmark
