// What a run saw that the operator should hear of although it changes
// nothing: flag-5 lines left as they were, marks that fall outside the
// epochs, and offsets that look typed in the wrong unit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_kinds.h"
#include "time_marks.h"

namespace rnxmark {

class run_findings {
public:
    // Each line the first read looks at, in file order: where it starts in
    // the file and what classify_line made of it.
    void line_seen(std::uint64_t at, std::string_view text, line_kind kind);
    // The time of each line a mark can go before.
    void epoch_seen(const full_time& time);

    // One log line for each finding that applies, none when nothing does.
    // `marks` are the shifted marks in the order they go back;
    // `line_number_at` turns a place in the file into its line number.
    std::vector<std::string> lines(const std::vector<timed_mark>& marks, std::int64_t offset,
                                   bool duplicate, std::int64_t offset2,
                                   const std::function<std::uint64_t(std::uint64_t)>& line_number_at) const;

private:
    std::uint64_t flag_5_kept_ = 0;  // flag-5 lines that are no time mark
    std::uint64_t first_flag_5_kept_at_ = 0;
    // The earliest and the latest time of a line a mark can go before: a
    // mark earlier than every one goes before the first of them, one later
    // than every one at the end of the file.
    std::optional<full_time> earliest_;
    std::optional<full_time> latest_;
};

}  // namespace rnxmark
