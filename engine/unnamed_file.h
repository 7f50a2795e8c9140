// Files without a name, where the kernel makes them: they vanish with the
// process unless they are given a name.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform.h"

namespace rnxmark::platform {

// Opens a new unnamed file for writing in `folder` (a path, never empty: "."
// for the working folder), with the permission
// bits less the umask. `unsupported` (kernel_copy.h) where the kernel or the
// file system cannot: the caller then makes a named one.
error_code open_unnamed(const std::filesystem::path& folder, std::uint32_t permissions, int& fd);

// Gives the unnamed file the name `name`, which must not exist (EEXIST).
error_code link_unnamed(int fd, const std::filesystem::path& name);

}  // namespace rnxmark::platform
