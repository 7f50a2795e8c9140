#include "written_files.h"

#include "files/platform.h"
#include "run_error.h"
#include "files/run_paths.h"

namespace rnxmark {

std::string written_files_text(const run_settings& s, bool output_written) {
    // The run names its files by these same rules, from the path as given.
    const std::filesystem::path input = platform::path_from_utf8(s.log_file);
    std::string text = "backup: " + quoted(backup_path(input)) + "\n";
    if (output_written) text += "output: " + quoted(output_path(input, s.shift)) + "\n";
    return text;
}

}  // namespace rnxmark
