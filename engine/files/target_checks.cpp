/*
 * Turns what the input's folder answers into refusals: both checks return quietly when nothing
 * stands in the way and throw at the first obstacle.
 */
#include "files/target_checks.h"

#include "files/platform.h"
#include "run_error.h"

namespace rnxmark {

void check_targets(const input_file& input, std::initializer_list<std::filesystem::path> targets) {
    for (const std::filesystem::path& target : targets) {
        // Only the target's last path part counts here, looked up in the input's folder; its own
        // parent is ignored.
        if (const platform::error_code e = platform::check_name_length(input.folder(), target.filename()))
            throw cannot_write(target, platform::error_text(e));
        if (platform::is_same_file(input.handle(), input.folder(), target.filename()))
            throw cannot_write(target, "it is the input file itself");
    }
}

void check_backup_kept(const input_file& input, std::uint64_t input_size, const std::filesystem::path& backup) {
    if (input_size > 0) return;
    std::uint64_t backup_size = 0;
    // A backup whose size cannot be read counts as none.
    if (platform::size_of(input.folder(), backup.filename(), backup_size) != 0 || backup_size == 0) return;
    throw run_error("cannot process " + quoted(input.path()) + ": the file is empty, and the earlier backup " +
                    quoted(backup) + " is kept; nothing was written");
}

}  // namespace rnxmark
