#include "image_log/image_log_marks.h"

#include <algorithm>
#include <system_error>

#include "image_log/image_log.h"
#include "files/input_file.h"
#include "files/platform.h"
#include "run_error.h"

namespace rnxmark {
namespace {

// A log of a million photos is some 200 MB; no flight comes near that, so
// a larger file named by mistake is refused rather than held in memory.
constexpr std::size_t largest_log = std::size_t{64} << 20;

// Beside the other header notes, with its value in the same column.
constexpr std::string_view source_prefix = "event source:       ";
constexpr std::size_t comment_width = 60;  // the label starts in column 61

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string name_stem(const std::filesystem::path& name) {
    const std::string stem = platform::utf8_from_path(name.stem());
    const std::size_t underscore = stem.rfind('_');
    return underscore == std::string::npos ? stem : stem.substr(0, underscore);
}

std::string read_whole(const input_file& file) {
    std::string text;
    constexpr std::size_t block = std::size_t{1} << 16;
    for (;;) {
        // One byte past the limit is the most ever read: it tells a log of
        // exactly the limit from a larger one.
        const std::size_t had = text.size();
        const std::size_t want = std::min(block, largest_log + 1 - had);
        text.resize(had + want);
        const std::size_t got = file.read_at(had, text.data() + had, want);
        text.resize(had + got);
        if (text.size() > largest_log) throw cannot_read(file.path(), "too large for an image log (more than 64 MiB)");
        if (got < want) return text;
    }
}

std::string name_of(const image_log_marks& log) { return platform::utf8_from_path(log.path.filename()); }

// As messages show a name.
std::string shown_name_of(const image_log_marks& log) { return quoted(log.path.filename()); }

// A RINEX header is ASCII: a character beyond it becomes one '?'.
std::string ascii_only(std::string_view text) {
    std::string ascii;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            ascii.push_back(c >= ' ' && c <= '~' ? c : '?');
        else if (byte >= 0xC0)
            ascii.push_back('?');
    }
    return ascii;
}

// What is said of the log that was read.
std::vector<std::string> read_log_lines(const image_log_marks& log, const output_plan& plan) {
    if (plan.marks_from_outside) {
        std::vector<std::string> lines{"time marks from " + shown_name_of(log) + ": " + std::to_string(log.photos)};
        if (log.not_fixed > 0) lines.push_back("photos without a fixed solution: " + std::to_string(log.not_fixed));
        return lines;
    }
    if (plan.events > 0 || plan.failure) return {"the RINEX file has time marks of its own: " + shown_name_of(log) + " left alone"};
    return {"image log " + shown_name_of(log) + " holds no photo"};
}

}  // namespace

bool is_image_log_name(const std::filesystem::path& file) {
    return lower_ascii(platform::utf8_from_path(file.extension())) == ".mrk";
}

std::optional<std::filesystem::path> image_log_beside(const std::filesystem::path& input,
                                                     std::vector<std::filesystem::path>* passed_over) {
    const std::filesystem::path folder = input.has_parent_path() ? input.parent_path() : std::filesystem::path(".");
    const std::string stem = name_stem(input.filename());
    std::vector<std::filesystem::path> found;
    std::error_code e;
    // A folder that cannot be listed has no image log we could know of.
    for (std::filesystem::directory_iterator entry(folder, e), end; !e && entry != end; entry.increment(e)) {
        const std::filesystem::path name = entry->path().filename();
        if (!is_image_log_name(name) || name_stem(name) != stem) continue;
        std::error_code not_a_file;
        if (std::filesystem::is_regular_file(entry->path(), not_a_file))
            found.push_back(entry->path());
        else if (passed_over)
            passed_over->push_back(entry->path());
    }
    if (found.empty()) return std::nullopt;
    if (found.size() > 1) {
        std::sort(found.begin(), found.end());
        std::string names;
        for (const std::filesystem::path& f : found) names += (names.empty() ? "" : ", ") + quoted(f.filename());
        throw cannot_read(input, "more than one image log beside it: " + names);
    }
    return found.front();
}

image_log_marks image_log_marks_for(const std::filesystem::path& input, const run_settings& s) {
    image_log_marks marks;
    if (!s.marks_from.empty()) {
        marks.path = platform::path_from_utf8(s.marks_from);
    } else if (const std::optional<std::filesystem::path> beside = image_log_beside(input, &marks.passed_over)) {
        marks.path = *beside;
    } else {
        return marks;
    }
    const input_file file(marks.path);
    image_log log;
    try {
        log = read_image_log(read_whole(file));
    } catch (const image_log_error& e) {
        throw cannot_read(marks.path, e.what());
    }
    marks.photos = log.photos.size();
    marks.not_fixed = log.not_fixed;
    for (const logged_photo& p : log.photos) {
        // The engine's own passes, so that a photo's mark is shifted and
        // duplicated exactly as a mark found in the file would be.
        try {
            add_outside_mark(marks.marks, p.time, s.shift).logged_number = p.number;
        } catch (const epoch_time_error& e) {
            throw run_error("cannot shift the time marks of " + quoted(marks.path) + ": line " +
                            std::to_string(p.line) + ": " + e.what());
        }
    }
    return marks;
}

std::vector<std::string> image_log_report(const image_log_marks& log, const output_plan& plan) {
    std::vector<std::string> passed_over;
    for (const std::filesystem::path& p : log.passed_over)
        passed_over.push_back("image log " + quoted(p.filename()) +
                              " not read: it is no regular file (a folder, a device, a FIFO or a link to one)");
    if (log.path.empty()) return passed_over;
    std::vector<std::string> lines = read_log_lines(log, plan);
    lines.insert(lines.begin(), passed_over.begin(), passed_over.end());
    return lines;
}

std::string image_log_note(const image_log_marks& log) {
    std::string note(source_prefix);
    note += std::to_string(log.photos) + " photos, ";
    std::string name = ascii_only(name_of(log));
    const std::size_t room = comment_width - std::min(comment_width, note.size());
    if (name.size() > room) {
        // The start names the flight and the end the file: the middle goes.
        constexpr std::string_view cut = "...";
        const std::size_t kept = room > cut.size() ? room - cut.size() : 0;
        name = name.substr(0, kept - kept / 2) + std::string(cut) + name.substr(name.size() - kept / 2);
        name.resize(std::min(name.size(), room));
    }
    note += name;
    note.resize(comment_width, ' ');
    return note + "COMMENT";
}

}  // namespace rnxmark
