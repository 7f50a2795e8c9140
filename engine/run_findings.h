// What a run saw that the operator should hear of although it changes
// nothing: flag-5 lines left as they were, marks that fall outside the
// epochs, and offsets that look typed in the wrong unit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "time_marks.h"

namespace rnxmark {

class run_findings {
public:
    // Each line the first read looks at, in file order: where it starts in
    // the file and what classify_line made of it.
    void line_seen(std::uint64_t at, std::string_view text, line_kind kind);

    // One log line for each finding that applies, none when nothing does.
    // `marks` are the shifted marks in the order they go back;
    // `line_number_at` turns a place in the file into its line number.
    std::vector<std::string> lines(const std::vector<timed_mark>& marks, std::int64_t offset,
                                   bool duplicate, std::int64_t offset2,
                                   const std::function<std::uint64_t(std::uint64_t)>& line_number_at) const;

private:
    std::uint64_t flag_5_kept_ = 0;  // flag-5 lines that are no time mark
    std::uint64_t first_flag_5_kept_at_ = 0;
    std::string first_epoch_;  // the first and the last line a mark can go before
    std::string last_epoch_;
};

}  // namespace rnxmark
