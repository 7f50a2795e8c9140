// Platforms without a kernel file copy: the caller copies through a buffer.
#include "files/kernel_copy.h"

namespace rnxmark::platform {

copy_result kernel_copy(int, std::uint64_t, std::uint64_t, int, std::uint64_t& copied) {
    copied = 0;
    return {unsupported, false};
}

}  // namespace rnxmark::platform
