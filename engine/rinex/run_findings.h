// What a run saw that the operator should hear of although it changes
// nothing: flag-5 lines left as they were, marks that fall outside the
// epochs or share an epoch interval (PPK software keeps one event per
// interval), marks that look lost or triggered twice, a file shifted before, and offsets that look typed in the wrong
// unit or were taken as fewer milliseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rinex/flight_marks.h"
#include "rinex/line_kinds.h"
#include "run_settings.h"
#include "rinex/timed_mark.h"

namespace rnxmark {

class run_findings {
public:
    // Each line the first read looks at, in file order: where it starts in
    // the file and what the line rules made of it.
    void line_seen(std::uint64_t at, std::string_view text, line_kind kind);
    // The time of each line a mark can go before.
    void epoch_seen(const full_time& time);
    // Each line of the header, in file order.
    void header_line_seen(std::string_view text);

    // Turning a place into a line number reads the file again, so the
    // findings ask only for the one they name.
    struct line_numbers {
        std::function<std::uint64_t(std::uint64_t at)> in_input;  // of the input's line starting at byte `at`
        std::function<std::uint64_t(std::size_t mark)> in_output;  // of marks[mark] in the output
    };

    // One log line for each finding that applies, none when nothing does.
    // `marks` are the shifted marks, placed, in the order they go back;
    // `flight_marks` every mark of the input, for the marks' own pattern.
    std::vector<std::string> lines(const std::vector<timed_mark>& marks, const run_settings& settings,
                                   const line_numbers& numbers,
                                   const std::vector<flight_mark>& flight_marks = {}) const;

private:
    std::uint64_t flag_5_kept_ = 0;  // flag-5 lines that are no time mark
    std::uint64_t first_flag_5_kept_at_ = 0;
    // The earliest and the latest time of a line a mark can go before: a
    // mark earlier than every one goes before the first of them, one later
    // than every one at the end of the file.
    std::optional<full_time> earliest_;
    std::optional<full_time> latest_;
    std::optional<std::string> earlier_note_;  // the latest note of an earlier run, after its prefix
};

}  // namespace rnxmark
