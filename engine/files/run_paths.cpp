#include "files/run_paths.h"

#include <algorithm>

#include "files/platform.h"

namespace rnxmark {
namespace {

constexpr std::string_view obs = ".obs";

std::string file_name(const std::filesystem::path& file) {
    return platform::utf8_from_path(file.filename());
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lower(x) == lower(y); });
}

// Where an observation file's extension starts in the name, or npos.
std::size_t observation_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot != 4) return std::string_view::npos;
    const std::string_view ext = name.substr(dot);
    if (same_ignoring_case(ext, ".obs") || same_ignoring_case(ext, ".rnx")) return dot;
    if (is_digit(ext[1]) && is_digit(ext[2]) && lower(ext[3]) == 'o') return dot;
    return std::string_view::npos;
}

// The name with `suffix` put before every ".obs" of it, left to right (never
// in a folder's name); a name without ".obs" gets it before its observation
// extension instead. Any other name stays as it is.
std::filesystem::path with_suffix(const std::filesystem::path& file, std::string_view suffix) {
    const std::string name = file_name(file);
    std::string changed;
    std::size_t from = 0;
    for (std::size_t at; (at = name.find(obs, from)) != std::string::npos; from = at + obs.size()) {
        changed.append(name, from, at - from);
        changed.append(suffix).append(obs);
    }
    if (from == 0) {
        const std::size_t ext = observation_extension(name);
        if (ext == std::string::npos) return file;
        changed.assign(name, 0, ext).append(suffix);
        from = ext;
    }
    changed.append(name, from);
    return file.parent_path() / platform::path_from_utf8(changed);
}

// What the marks list and the flight report are named, before their
// extensions: the name up to its first ".obs", else up to its observation
// extension or its last dot, then "_marks".
std::string marks_stem(const std::filesystem::path& file) {
    const std::string name = file_name(file);
    std::size_t end = name.find(obs);
    if (end == std::string::npos) end = observation_extension(name);
    if (end == std::string::npos) end = name.rfind('.');
    return name.substr(0, end) + "_marks";
}

}  // namespace

bool is_accepted_name(const std::filesystem::path& file) {
    const std::string name = file_name(file);
    return name.find(obs) != std::string::npos || observation_extension(name) != std::string::npos;
}

std::filesystem::path backup_path(const std::filesystem::path& file) {
    return with_suffix(file, "_backup");
}

std::filesystem::path output_path(const std::filesystem::path& file, const mark_shift& shift) {
    return with_suffix(file, shift.name_suffix());
}

std::filesystem::path marks_list_path(const std::filesystem::path& file) {
    return file.parent_path() / platform::path_from_utf8(marks_stem(file) + ".csv");
}

std::filesystem::path report_path(const std::filesystem::path& file) {
    return file.parent_path() / platform::path_from_utf8(marks_stem(file) + ".html");
}

}  // namespace rnxmark
