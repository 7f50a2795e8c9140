// Which of several files given together this tool wrote itself. A second
// run over a folder (a wildcard, every file selected in a dialog) would
// otherwise take the first run's backups and outputs for inputs, back up the
// backups and shift the outputs' marks a second time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rnxmark {

// The input a file of this name is the backup or the output of, when it is a
// name a run makes: NAME_backup.EXT or NAME_<N>ms_offset[_dpl_tm_<M>ms_offset].EXT
// of NAME.EXT, by the very naming rules of run_paths.h. Names only: whether
// that input is there is not looked at.
std::optional<std::filesystem::path> made_from(const std::filesystem::path& file);

// Whether the start of a file holds, in its header, the note every output
// gets: an output that was renamed is still one.
bool holds_our_note(std::string_view file_start);

// How much of a file's start holds_our_note is given: the notes are the
// fourth and fifth lines of an output.
inline constexpr std::size_t our_note_search_bytes = 64 * 1024;

struct given_files {
    std::vector<std::string> to_run;  // as given, in their order
    std::vector<std::string> ours;    // left out
    // Of those, the ones whose header holds our note: the others only have
    // names we make, and may be the operator's own.
    std::vector<std::string> noted;
};

// Of several files, those we wrote are left out: one whose made_from input
// is a file beside it, or whose header holds our note. One file alone is
// run as asked (its run warns when it was shifted before). Paths are UTF-8.
given_files leave_out_our_files(const std::vector<std::string>& files);

// "left out 1 file that rnxmark wrote: "a_5ms_offset.obs"" for those whose
// header holds our note, and "left out 2 files that look like files rnxmark
// wrote: "a_backup.obs", "b_backup.obs"" for those known by name only;
// none when nothing was left out.
std::vector<std::string> left_out_lines(const given_files& given);

}  // namespace rnxmark
