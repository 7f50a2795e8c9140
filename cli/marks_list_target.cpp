#include "marks_list_target.h"

#include <system_error>

#include "console.h"
#include "image_log/image_log_marks.h"
#include "photos/photo_folder.h"
#include "files/platform.h"
#include "run_error.h"
#include "files/run_paths.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool same_existing(const fs::path& a, const fs::path& b) {
    std::error_code not_there;
    return fs::equivalent(a, b, not_there);
}

// Whether `file` lies in `folder` or one of its subfolders, by the folders'
// identities.
bool lies_in(const fs::path& file, const fs::path& folder) {
    std::error_code error;
    fs::path parent = fs::weakly_canonical(fs::absolute(file, error), error).parent_path();
    if (error) return false;
    for (;;) {
        if (same_existing(parent, folder)) return true;
        if (parent == parent.parent_path()) return false;
        parent = parent.parent_path();
    }
}

// The files of one input's run that the list or the page must not be, with
// what they are.
std::vector<std::pair<fs::path, const char*>> files_of_run(const std::string& file, const run_settings& s) {
    const fs::path input = platform::path_from_utf8(file);
    std::vector<std::pair<fs::path, const char*>> files{
        {input, "an input file"},
        {backup_path(input), "the backup of an input"},
        {output_path(input, s.offset, s.duplicate, s.offset2, s.mend), "the output of an input"}};
    if (!s.marks_from.empty()) {
        files.emplace_back(platform::path_from_utf8(s.marks_from), "the image log");
    } else {
        // Two logs beside it refuse its run; a list named .MRK is refused
        // whatever lies beside it (below).
        try {
            if (const std::optional<fs::path> log = image_log_beside(input)) files.emplace_back(*log, "an image log");
        } catch (const run_error&) {
        }
    }
    return files;
}

}  // namespace

bool names_same_file(const fs::path& a, const fs::path& b) {
    if (same_existing(a, b)) return true;
    return same_ignoring_case(platform::utf8_from_path(a.filename()), platform::utf8_from_path(b.filename())) &&
           same_existing(platform::folder_of(a), platform::folder_of(b));
}

std::string batch_output_refusal(const batch_output& output, const output_batch& batch) {
    if (output.path.empty()) return {};
    const fs::path list = platform::path_from_utf8(output.path);
    const std::string said = std::string(output.option) + " " + quoted(list);
    const std::string what = output.what;
    std::error_code error;
    const fs::file_status status = fs::status(list, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return said + " is not a regular file: " + what + " replaces it with one";
    for (const log_stream& stream : batch.streams)
        if (platform::is_same_file(console::file_of(stream.stream), list))
            return said + " is " + stream.name + ": writing " + what + " would replace the log";
    for (const std::string& input : batch.inputs)
        for (const auto& [file, role] : files_of_run(input, batch.settings))
            if (names_same_file(list, file)) return said + " is " + role + " " + quoted(file);
    if (is_image_log_name(list)) return said + " is named like an image log";
    if (!batch.photos_folder.empty() && is_photo_name(list) && lies_in(list, platform::path_from_utf8(batch.photos_folder)))
        return said + " is a photo of the --photos folder";
    return {};
}

}  // namespace rnxmark
