#include "batch_files.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "files/platform.h"
#include "files/run_paths.h"
#include "image_log/image_log_marks.h"
#include "rinex/our_files.h"
#include "run_error.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool same_name(const fs::path& a, const fs::path& b) {
    return same_ignoring_case(platform::utf8_from_path(a.filename()), platform::utf8_from_path(b.filename()));
}

bool same_existing(const fs::path& a, const fs::path& b) {
    std::error_code not_there;
    return fs::equivalent(a, b, not_there);
}

void add_files_of_run(const fs::path& input, const run_settings& s, std::vector<batch_file>& files) {
    files.push_back({input, "the input file", false});
    files.push_back({backup_path(input), "the backup file", true});
    files.push_back({output_path(input, s.shift), "the output file", true});
    if (!s.marks_from.empty()) {
        files.push_back({platform::path_from_utf8(s.marks_from), "the image log", false});
        return;
    }
    // Two logs beside it refuse its run before anything is written.
    try {
        if (const std::optional<fs::path> log = image_log_beside(input)) files.push_back({*log, "the image log", false});
    } catch (const run_error&) {
    }
}

// The files beside the inputs that a run of one of them named as its
// output with other offsets, or mended where this one is not (or the other
// way round): written earlier, they hold a flight's results too. Each
// folder is listed once, however many inputs lie in it.
void add_other_outputs(const output_batch& batch, std::vector<batch_file>& files) {
    std::map<fs::path, std::vector<fs::path>> inputs_by_folder;
    for (const std::string& input : batch.inputs) {
        const fs::path path = platform::path_from_utf8(input);
        inputs_by_folder[platform::folder_of(path)].push_back(path);
    }
    const std::size_t own = files.size();
    for (const auto& [folder, inputs] : inputs_by_folder) {
        std::error_code error;  // a folder that cannot be listed fails its runs before they write
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            const std::optional<fs::path> made = made_from(entry->path());
            if (!made || std::none_of(inputs.begin(), inputs.end(), [&](const fs::path& i) { return same_name(*made, i); }))
                continue;
            // Named beside the input as the input is named, not as listed.
            const fs::path path = inputs.front().parent_path() / entry->path().filename();
            if (std::none_of(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(own),
                             [&](const batch_file& f) { return same_name(f.path, path); }))
                files.push_back({path, "an output file of another run", false});
        }
    }
}

}  // namespace

std::vector<batch_file> files_of_batch(const output_batch& batch) {
    std::vector<batch_file> files;
    for (const std::string& input : batch.inputs) add_files_of_run(platform::path_from_utf8(input), batch.settings, files);
    add_other_outputs(batch, files);
    return files;
}

std::optional<fs::path> input_named_by(const fs::path& file, const output_batch& batch) {
    const std::optional<fs::path> made = made_from(file);
    if (!made) return std::nullopt;
    for (const std::string& input : batch.inputs) {
        const fs::path path = platform::path_from_utf8(input);
        if (names_same_file(*made, path)) return path;
    }
    return std::nullopt;
}

bool names_same_file(const fs::path& a, const fs::path& b) {
    if (same_existing(a, b)) return true;
    return same_name(a, b) && same_existing(platform::folder_of(a), platform::folder_of(b));
}

}  // namespace rnxmark
