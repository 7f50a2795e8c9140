// The names of the backup and of the output, made from the input's name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace rnxmark {

// site.obs -> site_backup.obs
std::filesystem::path backup_path(const std::filesystem::path& file);

// site.obs -> site_100ms_offset.obs, or with duplication
// site_100ms_offset_dpl_tm_250ms_offset.obs
std::filesystem::path output_path(const std::filesystem::path& file, std::int64_t offset,
                                  bool duplicate, std::int64_t offset2);

bool has_obs_in_name(const std::filesystem::path& file);

}  // namespace rnxmark
