// Files without a name, where the kernel makes them: they vanish with the
// process unless they are given a name.
#pragma once

#include <cstdint>
#include <filesystem>

#include "files/platform.h"

namespace rnxmark::platform {

// Opens a new unnamed file for writing in the folder, with the permission
// bits less the umask. `unsupported` (platform.h) where the kernel or the
// file system cannot, or where such a file could not be named once written:
// the caller then makes a named one.
error_code open_unnamed(const folder& in, std::uint32_t permissions, int& fd);

// Gives the unnamed file the name `name` in the folder, which must not exist
// (EEXIST).
error_code link_unnamed(int fd, const folder& in, const std::filesystem::path& name);

}  // namespace rnxmark::platform
