// The names of the backup and of the output, made from the input's name, and
// which input names we make them from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "mark_shift.h"

namespace rnxmark {

// Whether we can name a backup and an output after the file: a name holding
// ".obs" (every ".obs" of it is replaced), or else one whose extension is an
// observation file's: .obs or .rnx in any case, or two digits and o/O as in
// RINEX 2 short names (.25o); the suffix then goes before the extension.
bool is_accepted_name(const std::filesystem::path& file);

// Says which names are accepted, for a refusal.
inline constexpr std::string_view accepted_names_text =
    "the file name must end in .obs or .rnx (any case) or in two digits and o (.25o, .25O), "
    "or hold \".obs\", to derive the backup and output names from";

// site.obs -> site_backup.obs, Base.25O -> Base_backup.25O
std::filesystem::path backup_path(const std::filesystem::path& file);

// site.obs -> site_100ms_offset.obs, or as the shift names itself
// (mark_shift::name_suffix): site_100ms_offset_dpl_tm_250ms_offset.obs,
// site_100ms_offset_mended.obs.
std::filesystem::path output_path(const std::filesystem::path& file, const mark_shift& shift);

// site.obs -> site_marks.csv, Base.25O -> Base_marks.csv: the marks list
// the window writes beside the output when it checks photos.
std::filesystem::path marks_list_path(const std::filesystem::path& file);

// site.obs -> site_marks.html: the flight report the window writes beside
// the marks list, named as it is.
std::filesystem::path report_path(const std::filesystem::path& file);

}  // namespace rnxmark
