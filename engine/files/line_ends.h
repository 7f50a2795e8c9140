// What ends a line, for every part of the run that looks for line ends: CR
// LF, LF and a lone CR each end one. And whether every line end of a text is
// the platform's own (LF here, CR LF on Windows), in which case its lines
// can be copied as they stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rnxmark {

constexpr bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// The length of the line end at text[at], which is_line_end: CR LF is one.
constexpr std::size_t line_end_length(std::string_view text, std::size_t at) {
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The line at the start of text: its text without the line end, whether it
// has one, and where the next line starts.
struct line_at_start {
    std::string_view text;
    bool has_end = false;
    std::size_t next = 0;
};
line_at_start first_line(std::string_view text);

// Where the first line of text starts when text starts inside a line: right
// after its first line end; npos when it has none.
std::size_t after_first_line_end(std::string_view text);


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
