#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kernel_copy.h"
#include "unnamed_file.h"

namespace rnxmark::platform {

error_code open_unnamed(const std::filesystem::path& folder, std::uint32_t permissions, int& fd) {
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    fd = ::open(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(permissions));
    if (fd >= 0) return 0;
    // A file system without unnamed files says EOPNOTSUPP (FAT, exFAT,
    // network shares); a kernel older than 3.11 takes the flag for
    // O_DIRECTORY and says EISDIR; EINVAL and ENOSYS come from the odd
    // file system or emulator.
    const int error = errno;
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS) return unsupported;
    return error;
}

error_code link_unnamed(int fd, const std::filesystem::path& name) {
    // Through /proc, which needs no privilege; AT_EMPTY_PATH where /proc is
    // not mounted needs CAP_DAC_READ_SEARCH.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
}

}  // namespace rnxmark::platform
