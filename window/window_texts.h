// The window's own texts and initial values, the same in every view.
#pragma once

#include <string_view>

namespace rnxmark::window_texts {

inline constexpr std::string_view title = "RINEX file manipulation tool";
inline constexpr std::string_view file_label = "RINEX file";
inline constexpr std::string_view choose_button = "...";
inline constexpr std::string_view offset_label = "time offset [ms]  ";
inline constexpr std::string_view duplicate_check = "duplicate time mark, time offset [ms]";
inline constexpr std::string_view execute_button = "Execute";
inline constexpr std::string_view exit_button = "Exit";
inline constexpr std::string_view file_dialog_title = "...";
// The photos folder row, under the path: empty, no photo check; its label,
// what the empty box shows in grey (short enough for the box's width in
// characters), and the title of its folder dialog.
inline constexpr std::string_view photos_label = "photos folder (optional)";
inline constexpr std::string_view photos_hint = "check the marks against the photos";
inline constexpr std::string_view folder_dialog_title = "photos folder";
// Under the photos folder: usable only with a folder in its box.
inline constexpr std::string_view mend_check = "mend marks to match the photos";

// What the path box holds until a file is chosen; Execute on it (or on an
// empty box) warns with no_file_warning instead of running.
inline constexpr std::string_view initial_path = "please select RINEX file";
inline constexpr std::string_view initial_offset = "0";
inline constexpr std::string_view initial_offset2 = "250";
inline constexpr bool initial_duplicate = false;
inline constexpr bool initial_mend = false;
inline constexpr std::string_view initial_log =
    "Processing steps:\n"
    "1. load a copy of the RINEX file\n"
    "2. find all events and apply the time offset\n"
    "3. move the events within the RINEX file\n"
    "4. save the manipulated file content to a new file\n"
    "5. with photos: check the marks, write a marks list and a report\n"
    "6. with mend ticked: also save one mark per photo (_mended.obs)\n";

inline constexpr std::string_view no_file_warning = "please select observation file";
inline constexpr std::string_view warning_title = "Warning";
inline constexpr std::string_view error_title = "Error";
inline constexpr std::string_view stopped_prefix = "run stopped: ";

// The window's first size in pixels at 100%, before scaling: high enough
// for the photos folder's label and every processing step in sight.
inline constexpr int initial_width = 580;
inline constexpr int initial_height = 400;

}  // namespace rnxmark::window_texts
