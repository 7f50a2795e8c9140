/*
 * Throws at the first target whose name fails the length check or that is the input file itself,
 * compared through the open handle rather than by its path.
 */
#include "target_checks.h"

#include "platform.h"
#include "run_error.h"

namespace rnxmark {

void check_targets(const input_file& input, std::initializer_list<std::filesystem::path> targets) {
    for (const std::filesystem::path& target : targets) {
        if (const platform::error_code e = platform::check_name_length(target))
            throw cannot_write(target, platform::error_text(e));
        if (platform::is_same_file(input.handle(), target)) throw cannot_write(target, "it is the input file itself");
    }
}

}  // namespace rnxmark
