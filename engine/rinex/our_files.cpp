/*
 * Splits a list of given files into those to run and those rnxmark wrote itself. A file counts as
 * ours by a note in its header or, failing that, by its name: made_from() takes a backup or output
 * suffix off, builds the name again from the result and accepts it only when both agree, and the
 * input so named must still open. leave_out_our_files() does the sorting, and left_out_lines()
 * words the outcome with the two kinds of evidence kept apart.
 */
#include "rinex/our_files.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "rinex/header_note.h"
#include "rinex/line_kinds.h"
#include "rinex/line_scan.h"
#include "files/platform.h"
#include "run_error.h"
#include "files/run_paths.h"

namespace rnxmark {
namespace {

constexpr std::string_view obs = ".obs";
constexpr std::string_view backup_suffix = "_backup";
constexpr std::string_view offset_end = "ms_offset";
constexpr std::string_view duplicate_start = "_dpl_tm_";
constexpr std::string_view mended_end = "_mended";

// The suffix an output name ends its stem with, taken apart from the end:
// the shift a run gave it, which must name it back the same.
struct output_suffix {
    std::size_t length = 0;  // of "_100ms_offset_dpl_tm_250ms_offset"
    mark_shift shift{};
};

// "<N>ms_offset" at the end of `text`: N, and where its digits start.
std::optional<std::pair<std::int64_t, std::size_t>> trailing_offset(std::string_view text) {
    if (!text.ends_with(offset_end)) return std::nullopt;
    const std::size_t end = text.size() - offset_end.size();
    std::size_t start = end;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    // A minus belongs to the number: "_-50ms_offset" gives -50, with start at the minus.
    if (start > 0 && text[start - 1] == '-') --start;
    std::int64_t ms = 0;
    const auto [stop, error] = std::from_chars(text.data() + start, text.data() + end, ms);
    // No digits, a lone minus or a value beyond 64 bits is no offset.
    if (start == end || error != std::errc{} || stop != text.data() + end) return std::nullopt;
    return std::make_pair(ms, start);
}

std::optional<output_suffix> output_suffix_of(std::string_view stem) {
    output_suffix found;
    const std::string_view whole = stem;
    // The mended ending stands last, so it comes off first; without an offset before it the stem
    // is still refused.
    if (stem.ends_with(mended_end)) {
        found.shift.mended = true;
        stem.remove_suffix(mended_end.size());
    }
    const auto last = trailing_offset(stem);
    if (!last) return std::nullopt;
    std::string_view before = stem.substr(0, last->second);
    // Reading from the end meets the duplicate's shift first: "_100ms_offset_dpl_tm_250ms_offset"
    // gives duplicate 250, then offset 100.
    if (before.ends_with(duplicate_start)) {
        before.remove_suffix(duplicate_start.size());
        const auto first = trailing_offset(before);
        if (!first) return std::nullopt;
        found.shift.duplicate = last->first;
        found.shift.offset = first->first;
        before = before.substr(0, first->second);
    } else {
        found.shift.offset = last->first;
    }
    // This also keeps `before` from being empty, so the subtraction below cannot wrap.
    if (!before.ends_with('_')) return std::nullopt;
    // The underscore belongs to the suffix: for "flight_100ms_offset" `before` is "flight_", and
    // 19 - (7 - 1) is 13, the length of "_100ms_offset".
    found.length = whole.size() - (before.size() - 1);
    return found;
}

// The name with `suffix` taken out before every ".obs" of it, or before its
// last dot when it has no ".obs": the inverse of how run_paths puts it in,
// which the caller confirms by making the name again.
std::string without_suffix(std::string_view name, std::size_t suffix_length) {
    // Characters are cut by count, without a look at what they are. With length 7,
    // "a_backup.obs_backup.obs" becomes "a.obs.obs".
    std::string source;
    std::size_t from = 0;
    for (std::size_t at; (at = name.find(obs, from)) != std::string_view::npos; from = at + obs.size()) {
        // Too little text before this ".obs" to hold the suffix: the empty result tells the caller
        // there is no source, and the subtraction below would wrap.
        if (at < from + suffix_length) return {};
        source.append(name.substr(from, at - from - suffix_length)).append(obs);
    }
    // Still 0 only when no ".obs" was found, as a find moves `from` past it.
    if (from == 0) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot < suffix_length) return {};
        source.assign(name.substr(0, dot - suffix_length));
        from = dot;
    }
    source.append(name.substr(from));
    return source;
}

// Opened as a run opens its input, through its folder.
bool open_plain_file(const std::filesystem::path& path, platform::scoped_file& file) {
    platform::folder in;
    return platform::open_folder(platform::folder_of(path), in) == 0 &&
           platform::open_input(in, path.filename(), file) == 0;
}

bool is_plain_file(const std::filesystem::path& path) {
    platform::scoped_file file;
    return open_plain_file(path, file);
}

bool header_holds_our_note(const std::filesystem::path& path) {
    platform::scoped_file file;
    if (!open_plain_file(path, file)) return false;
    std::string start(our_note_search_bytes, '\0');
    std::size_t size = 0;
    // A read may bring less than asked, so it goes on from where the last one stopped. An error or
    // the end of the file stops it, and what was read by then is still searched.
    while (size < start.size()) {
        std::size_t done = 0;
        if (platform::read_at(file.get(), size, start.data() + size, start.size() - size, done) != 0 || done == 0)
            break;
        size += done;
    }
    start.resize(size);
    return holds_our_note(start);
}

enum class ours_by { not_ours, name, note };

// The note is looked for first, so a renamed output is still known. A name alone counts only while
// the input it points to can be opened beside it.
ours_by how_ours(const std::string& file) {
    const std::filesystem::path path = platform::path_from_utf8(file);
    if (header_holds_our_note(path)) return ours_by::note;
    const std::optional<std::filesystem::path> input = made_from(path);
    return input && is_plain_file(*input) ? ours_by::name : ours_by::not_ours;
}

std::string listed(std::string line, const std::vector<std::string>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0) line.append(", ");
        line.append(quoted(platform::path_from_utf8(files[i]).filename()));
    }
    return line;
}

}  // namespace

std::optional<std::filesystem::path> made_from(const std::filesystem::path& file) {
    const std::string name = platform::utf8_from_path(file.filename());
    // The first ".obs" is enough to recognise the suffix; without_suffix() then demands room for
    // it before the others too.
    const std::size_t obs_at = name.find(obs);
    const std::size_t stem_end = obs_at != std::string::npos ? obs_at : name.rfind('.');
    if (stem_end == std::string::npos) return std::nullopt;
    const std::string_view stem = std::string_view(name).substr(0, stem_end);

    if (stem.ends_with(backup_suffix)) {
        const std::string source = without_suffix(name, backup_suffix.size());
        const std::filesystem::path input = file.parent_path() / platform::path_from_utf8(source);
        // Comparing whole paths turns down names that merely resemble ours, such as one with the
        // suffix before only some of its ".obs" parts.
        if (!source.empty() && backup_path(input) == file) return input;
    }
    if (const std::optional<output_suffix> suffix = output_suffix_of(stem)) {
        const std::string source = without_suffix(name, suffix->length);
        const std::filesystem::path input = file.parent_path() / platform::path_from_utf8(source);
        if (!source.empty() && output_path(input, suffix->shift) == file)
            return input;
    }
    return std::nullopt;
}

bool holds_our_note(std::string_view file_start) {
    std::size_t lines = 0;
    while (!file_start.empty() && lines++ < most_header_lines) {
        const std::size_t end = file_start.find('\n');
        const std::string_view line = file_start.substr(0, end);
        if (is_manipulation_note(line)) return true;
        // The note is tested before these stops, so a last line without a line end still counts.
        // Stopping at npos matters: end + 1 would wrap to 0 and the same line would be read again.
        if (line.starts_with('>') || has_label(line, "END OF HEADER") || end == std::string_view::npos) break;
        file_start.remove_prefix(end + 1);
    }
    return false;
}

given_files leave_out_our_files(const std::vector<std::string>& files) {
    given_files given;
    // A file given alone is run whatever its name or header says; the sorting needs at least two.
    if (files.size() < 2) {
        given.to_run = files;
        return given;
    }
    for (const std::string& file : files) {
        const ours_by how = how_ours(file);
        (how == ours_by::not_ours ? given.to_run : given.ours).push_back(file);
        // Files known by their note stand in both `ours` and `noted`, which left_out_lines()
        // relies on to tell the rest.
        if (how == ours_by::note) given.noted.push_back(file);
    }
    return given;
}

std::vector<std::string> left_out_lines(const given_files& given) {
    std::vector<std::string> named;
    // What is in `ours` but not in `noted` was known by name alone, so its line says "looks like"
    // rather than stating it. Three files left out, two of them by note, give two lines, counting
    // 2 and 1.
    for (const std::string& file : given.ours)
        if (std::find(given.noted.begin(), given.noted.end(), file) == given.noted.end()) named.push_back(file);
    std::vector<std::string> lines;
    const auto count = [](std::size_t n) { return "left out " + std::to_string(n) + (n == 1 ? " file" : " files"); };
    if (!given.noted.empty()) lines.push_back(listed(count(given.noted.size()) + " that rnxmark wrote: ", given.noted));
    if (!named.empty())
        lines.push_back(listed(count(named.size()) +
                                   (named.size() == 1 ? " that looks like a file" : " that look like files") +
                                   " rnxmark wrote: ",
                               named));
    return lines;
}

}  // namespace rnxmark
