#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kernel_copy.h"
#include "unnamed_file.h"

namespace rnxmark::platform {

namespace {

// Where an unnamed file is given its name through, without privilege.
std::string name_of_descriptor(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

error_code open_unnamed(const std::filesystem::path& folder, std::uint32_t permissions, int& fd) {
    // Without /proc (a bare chroot) the file could not be named once
    // written: a named one it is, from the start.
    if (::access("/proc/self/fd", X_OK) != 0) return unsupported;
    fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(permissions));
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
    const std::string self = name_of_descriptor(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace rnxmark::platform
