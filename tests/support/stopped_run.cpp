/*
 * Compares the folder's sorted names with the two listings allowed, then the bytes of each file
 * present with the input's content.
 */
#include "stopped_run.h"

#include <algorithm>
#include <vector>

#include "files/run_paths.h"

namespace rnxmark::testing {

::testing::AssertionResult left_input_and_whole_backup_or_none(const temp_folder& dir, const std::string& input_name,
                                                               const std::string& content) {
    const std::string backup = backup_path(dir / input_name).filename().string();
    const std::vector<std::string> names = dir.names();
    std::vector<std::string> both{input_name, backup};
    // names() comes back sorted, so the expected pair must be sorted too for == to hold.
    std::sort(both.begin(), both.end());
    const bool with_backup = names == both;
    if (!with_backup && names != std::vector<std::string>{input_name})
        return ::testing::AssertionFailure() << "the folder holds " << ::testing::PrintToString(names);
    if (read_file(dir / input_name) != content) return ::testing::AssertionFailure() << "the input changed";
    // The listing alone would pass a backup that was cut short; its bytes decide.
    if (with_backup && read_file(dir / backup) != content)
        return ::testing::AssertionFailure() << "the backup is not whole";
    return ::testing::AssertionSuccess();
}

}  // namespace rnxmark::testing
