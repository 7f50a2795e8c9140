/*
 * Copies a range with copy_file_range, falling back to sendfile, until the length is reached or an
 * error ends it. Either way `copied` tells how far it got.
 */
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/kernel_copy.h"

namespace rnxmark::platform {

copy_result kernel_copy(int from, std::uint64_t offset, std::uint64_t length, int to,
                        std::uint64_t& copied) {
    copied = 0;
    auto at = static_cast<off_t>(offset);
    bool sendfile_only = false;
    while (copied < length) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length - copied, 1 << 30));
        errno = 0;
        ssize_t n = -1;
        if (!sendfile_only) {
            n = ::copy_file_range(from, &at, to, nullptr, want, 0);
            // The switch holds for the rest of this call; `at` moves only with bytes copied, so
            // sendfile resumes at the right offset.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
                sendfile_only = true;
        }
        if (sendfile_only) {
            errno = 0;
            n = ::sendfile(to, from, &at, want);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EINVAL || errno == ENOSYS)) return {unsupported, false};
        if (n < 0) return {errno, false};
        // The source ended early; output_file::copy turns ENODATA into the "changed" error.
        if (n == 0) return {ENODATA, true};
        copied += static_cast<std::uint64_t>(n);
    }
    return {};
}

}  // namespace rnxmark::platform
