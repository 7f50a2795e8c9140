// What is checked of the files a run will write before it writes anything:
// each has a name its folder takes, and none is the input itself under
// another name (a hard link, a symbolic link either way), which the run
// would otherwise replace or fail on halfway.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>

#include "files/input_file.h"

namespace rnxmark {

// Throws run_error naming the first target that cannot be written:
// "cannot write "B": File name too long" or "cannot write "B": it is the
// input file itself". The targets lie in the input's folder.
void check_targets(const input_file& input, std::initializer_list<std::filesystem::path> targets);

// An empty input (one the shell has just emptied, say) never replaces an
// earlier backup that holds something: the run is refused instead.
void check_backup_kept(const input_file& input, std::uint64_t input_size, const std::filesystem::path& backup);

}  // namespace rnxmark
