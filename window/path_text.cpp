#include "path_text.h"

#include <algorithm>
#include <iterator>

namespace rnxmark {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// The quoted parts of a text made only of them and blanks, else nothing.
std::vector<std::string> quoted_parts(std::string_view text) {
    std::vector<std::string> parts;
    text = trimmed(text);
    while (!text.empty()) {
        if (text.front() != '"') return {};
        const std::size_t close = text.find('"', 1);
        // An empty pair names no file: the text is then taken as it stands.
        if (close == std::string_view::npos || close == 1) return {};
        parts.emplace_back(text.substr(1, close - 1));
        text.remove_prefix(close + 1);
        if (!text.empty() && !is_blank(text.front())) return {};
        text = trimmed(text);
    }
    return parts;
}

// The quoted parts of every line, when each line that is not blank holds
// only such parts (Explorer's "Copy as path" of several files gives one
// quoted path per line), else nothing.
std::vector<std::string> quoted_parts_of_lines(std::string_view text) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) continue;
        std::vector<std::string> in_line = quoted_parts(line);
        if (in_line.empty()) return {};
        parts.insert(parts.end(), in_line.begin(), in_line.end());
    }
    return parts;
}

}  // namespace

// The same line-break rule as the run's, so that the box shows what the run uses.
std::string log_file_from_text(std::string_view text) {
    std::string path;
    path.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(path), [](char c) { return c != '\n' && c != '\r'; });
    return path;
}

std::string given_path_text(std::string_view text) { return log_file_from_text(text); }

std::string pasted_path_text(std::string_view text) {
    // Several quoted paths stay a list, one blank between them.
    if (const std::vector<std::string> several = quoted_parts_of_lines(text); several.size() > 1)
        return path_text_of_files(several);
    const std::string one_line = given_path_text(text);
    std::string_view path = trimmed(one_line);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    return std::string(path);
}

std::vector<std::string> files_in_path_text(std::string_view text) {
    if (text.empty()) return {};
    std::vector<std::string> files = quoted_parts(text);
    if (files.empty()) files.emplace_back(text);
    return files;
}

std::string path_text_of_files(const std::vector<std::string>& files) {
    if (files.size() == 1) return files.front();
    std::string text;
    for (const std::string& file : files) {
        if (!text.empty()) text += ' ';
        text += '"' + file + '"';
    }
    return text;
}

}  // namespace rnxmark
