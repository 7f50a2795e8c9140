// The kernel's own copy between two files, where the platform has one.
#pragma once

#include <cstdint>

#include "files/platform.h"

namespace rnxmark::platform {

// Copies from `from` at `offset` to where `to` stands, as far as the kernel
// will. `copied` says how far it got; an error of `unsupported` means the
// caller copies the rest itself.
copy_result kernel_copy(int from, std::uint64_t offset, std::uint64_t length, int to,
                        std::uint64_t& copied);

}  // namespace rnxmark::platform
