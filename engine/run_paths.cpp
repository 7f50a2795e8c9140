/*
 * Makes the backup's and the output's paths by rewriting each ".obs" in the input's file name; the
 * folder stays as it is. A name without ".obs" comes out unchanged, as the input's own path, which
 * has_obs_in_name can tell beforehand.
 */
#include "run_paths.h"

#include "platform.h"

namespace rnxmark {
namespace {

constexpr std::string_view obs = ".obs";

std::string file_name(const std::filesystem::path& file) {
    return platform::utf8_from_path(file.filename());
}

// Replaces every ".obs" of the file name (never of a folder name), left to
// right, by the replacement text.
std::filesystem::path replace_obs(const std::filesystem::path& file, std::string_view by) {
    const std::string name = file_name(file);
    std::string replaced;
    std::size_t from = 0;
    // The search resumes after the match in the old name, so the ".obs" inside the replacement is
    // not matched again: a.obs.obs becomes a_backup.obs_backup.obs.
    for (std::size_t at; (at = name.find(obs, from)) != std::string::npos; from = at + obs.size()) {
        replaced.append(name, from, at - from);
        replaced.append(by);
    }
    replaced.append(name, from);
    return file.parent_path() / platform::path_from_utf8(replaced);
}

}  // namespace

bool has_obs_in_name(const std::filesystem::path& file) {
    return file_name(file).find(obs) != std::string::npos;
}

std::filesystem::path backup_path(const std::filesystem::path& file) {
    return replace_obs(file, "_backup.obs");
}

std::filesystem::path output_path(const std::filesystem::path& file, std::int64_t offset,
                                  bool duplicate, std::int64_t offset2) {
    std::string by = "_";
    by.append(std::to_string(offset)).append("ms_offset.obs");
    std::filesystem::path out = replace_obs(file, by);
    if (duplicate) {
        by = "_dpl_tm_";
        by.append(std::to_string(offset2)).append("ms_offset.obs");
        // Works on the name just made, whose ".obs" the first replacement put back, so the second
        // offset follows the first.
        out = replace_obs(out, by);
    }
    return out;
}

}  // namespace rnxmark
