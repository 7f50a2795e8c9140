/*
 * Edits and splits the recorded log text, treating LF as the line break.
 */
#include "recording_log.h"

#include <sstream>

namespace rnxmark::testing {

void recording_log::replace_last_line(std::string_view t) {
    progress.emplace_back(t);
    const std::size_t last_break = text.rfind('\n');
    // Keeps the last break itself: "a\nb" becomes "a\n" plus the new text. Without a break
    // everything is replaced.
    text.erase(last_break == std::string::npos ? 0 : last_break + 1);
    text.append(t);
}

std::vector<std::string> recording_log::lines() const {
    std::vector<std::string> result;
    std::istringstream in(text);
    // A closing LF adds no empty last line, but blank lines in between are kept.
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

}  // namespace rnxmark::testing
