#include "path_text.h"

#include "run.h"  // log_file_from_text

namespace rnxmark {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// The same line-break rule as the run's, so that the box shows what the run uses.
std::string given_path_text(std::string_view text) { return log_file_from_text(text); }

std::string pasted_path_text(std::string_view text) {
    const std::string one_line = given_path_text(text);
    std::string_view path = trimmed(one_line);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    return std::string(path);
}

}  // namespace rnxmark
