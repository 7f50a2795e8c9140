#include "photos/folder_walk.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "files/platform.h"
#include "run_error.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;

bool is_hidden(const fs::path& entry) { return platform::utf8_from_path(entry.filename()).starts_with('.'); }

// The reason for a file system error in the words of the rest of a run's
// errors: an errno value as platform::error_text gives it (the system's own
// message on Windows).
std::string reason_of(const std::error_code& error) {
    return error.category() == std::generic_category() ? platform::error_text(error.value()) : error.message();
}

}  // namespace

void walk_folder(const fs::path& folder, const std::function<void()>& entry,
                 const std::function<bool(const fs::path&)>& file) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        if (error) throw cannot_read(folder, reason_of(error));
        if (!fs::exists(folder, error)) throw cannot_read(folder, platform::error_text(ENOENT));
        throw cannot_read(folder, "not a folder");
    }
    // waiting[k]: the names of the subfolders still to walk of the folder
    // k levels down on the way to `at`, the folder listed next.
    std::vector<std::vector<fs::path>> waiting;
    fs::path at = folder;
    for (;;) {
        std::vector<fs::path> subfolders;
        fs::directory_iterator listed(at, error), end;
        for (; !error && listed != end; listed.increment(error)) {
            entry();
            const fs::path& path = listed->path();
            if (is_hidden(path)) continue;
            // The kind the listing gave, where it gave one: no entry is
            // looked up by a path that may be longer than the folder's.
            std::error_code unknown;
            const bool link = listed->is_symlink(unknown);
            if (!unknown && !link && listed->is_directory(unknown)) {
                subfolders.push_back(path.filename());
                continue;
            }
            const bool regular = !unknown && listed->is_regular_file(unknown);
            // An entry gone since the listing, or a link that leads nowhere,
            // is no file; one that cannot be looked at (a link into a folder
            // the reader may not enter) is not passed over in silence.
            if (unknown && unknown != std::errc::no_such_file_or_directory && unknown != std::errc::not_a_directory &&
                unknown != std::errc::too_many_symbolic_link_levels)
                throw cannot_read(path, reason_of(unknown));
            if (regular && !file(path)) return;
        }
        if (error) throw cannot_read(at, reason_of(error));
        if (!subfolders.empty() && waiting.size() == deepest_subfolder)
            throw cannot_read(at, "its subfolders nest more than " + std::to_string(deepest_subfolder) +
                                      " levels below " + quoted(folder));
        waiting.push_back(std::move(subfolders));
        while (!waiting.empty() && waiting.back().empty()) {
            waiting.pop_back();
            at = at.parent_path();
        }
        if (waiting.empty()) return;
        at /= waiting.back().back();
        waiting.back().pop_back();
    }
}

}  // namespace rnxmark
