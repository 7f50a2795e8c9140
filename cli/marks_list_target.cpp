/*
 * Takes the path of one extra output through a chain of checks and returns the sentence for the
 * first that fails, or an empty string when all pass. The chain starts with what is at the path
 * now, goes on to the log streams, the batch's own files and names that look like a run's files,
 * and ends with the photos folder.
 */
#include "marks_list_target.h"

#include <system_error>

#include "console.h"
#include "files/platform.h"
#include "image_log/image_log_marks.h"
#include "photos/photo_folder.h"
#include "run_error.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;

// With an error code fs::equivalent does not throw, and a path that does not exist gives false: a
// new name equals nothing.
bool same_existing(const fs::path& a, const fs::path& b) {
    std::error_code not_there;
    return fs::equivalent(a, b, not_there);
}

// Whether `file` lies in `folder` or one of its subfolders, by the folders'
// identities.
bool lies_in(const fs::path& file, const fs::path& folder) {
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so a file not
    // yet made still gets a parent. absolute comes first because a bare name has no folders to
    // climb.
    fs::path parent = fs::weakly_canonical(fs::absolute(file, error), error).parent_path();
    if (error) return false;
    for (;;) {
        // One level up per turn: with DCIM as the folder, DCIM/100/a.jpg is tried at 100, then at
        // DCIM, which matches. The root is its own parent, and that ends the climb.
        if (same_existing(parent, folder)) return true;
        if (parent == parent.parent_path()) return false;
        parent = parent.parent_path();
    }
}

}  // namespace

std::string batch_output_refusal(const batch_output& output, const output_batch& batch) {
    if (output.path.empty()) return {};
    const fs::path list = platform::path_from_utf8(output.path);
    const std::string said = std::string(output.option) + " " + quoted(list);
    const std::string what = output.what;
    std::error_code error;
    // status follows links, so a link to a regular file passes here and is left to the comparisons
    // below.
    const fs::file_status status = fs::status(list, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return said + " is not a regular file: " + what + " replaces it with one";
    for (const log_stream& stream : batch.streams)
        if (platform::is_same_file(console::file_of(stream.stream), list))
            return said + " is " + stream.name + ": writing " + what + " would replace the log";
    for (const batch_file& file : files_of_batch(batch))
        if (names_same_file(list, file.path)) return said + " is " + file.role + " " + quoted(file.path);
    // A run of the same input with other offsets, or mended or not, would
    // write its output there, and an earlier one may be there already.
    if (const std::optional<fs::path> input = input_named_by(list, batch))
        return said + " is named like an output of the input " + quoted(*input);
    if (is_image_log_name(list)) return said + " is named like an image log";
    if (batch.photos_folder.empty()) return {};
    const fs::path photos = platform::path_from_utf8(batch.photos_folder);
    if (is_photo_name(list) && lies_in(list, photos)) return said + " is a photo of the --photos folder";
    // Catches a link or second name outside the folder that leads to a photo. A name that does not
    // exist yet cannot be one, which spares the search.
    if (fs::is_regular_file(status))
        if (const std::optional<fs::path> photo =
                find_photo_file(photos, [&](const fs::path& p) { return same_existing(list, p); }))
            return said + " is the photo " + quoted(*photo) + " of the --photos folder";
    return {};
}

}  // namespace rnxmark
