/*
 * Counts the CRs, LFs and CR LF pairs in the chunks of a text, then judges from the totals alone
 * whether every line end is the platform's own.
 */
#include "line_ends.h"

#include <algorithm>
#include <cstring>

#include "platform.h"

namespace rnxmark {
namespace {

std::uint64_t count_of(std::string_view text, char c) {
    std::uint64_t n = 0;
    for (const char* p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(end - p)))); ++p)
        ++n;
    return n;
}

}  // namespace

void native_line_ends::feed(std::string_view chunk) {
    const std::uint64_t cr = count_of(chunk, '\r');
    cr_ += cr;
    if (platform::native_line_end() == "\n") return;  // one CR is enough to know
    lf_ += count_of(chunk, '\n');
    if (cr == 0) return;
    for (std::size_t at = chunk.find("\r\n"); at != std::string_view::npos; at = chunk.find("\r\n", at + 2))
        ++cr_lf_;
}

bool native_line_ends::all_native() const {
    if (platform::native_line_end() == "\n") return cr_ == 0;
    // No CR and no LF may stand outside a pair: "a\r\nb\n" has 1 CR, 2 LFs and 1 pair, so the
    // answer is false.
    return cr_ == cr_lf_ && lf_ == cr_lf_;
}

}  // namespace rnxmark
