// Whether every line end of a text is the platform's own (LF here, CR LF on
// Windows), in which case its lines can be copied as they stand.
#pragma once

#include <cstdint>
#include <string_view>

namespace rnxmark {

struct line_end_counts {
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
    std::uint64_t cr_lf = 0;  // a CR right before an LF (counted in both as well)

    bool operator==(const line_end_counts&) const = default;
};

// The CRs, LFs and CR LF pairs of a text, in one pass over it.
line_end_counts count_line_ends(std::string_view text);

class native_line_ends {
public:
    // Fed the file's chunks in order; no chunk splits a CR LF.
    void feed(std::string_view chunk);
    bool all_native() const;

private:
    line_end_counts seen_;
};

}  // namespace rnxmark
