#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "files/unnamed_file.h"

namespace rnxmark::platform {

namespace {

int fd_of(const folder& f) { return static_cast<int>(f.handle.get()); }

// Links an unnamed file by its descriptor, which the kernel allows a
// process with the right to read any file (root, mostly); others get ENOENT.
error_code link_by_descriptor(int fd, const folder& in, const std::filesystem::path& name) {
    return ::linkat(fd, "", fd_of(in), name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Links it through /proc, which any process may for its own files.
error_code link_through_proc(int fd, const folder& in, const std::filesystem::path& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), fd_of(in), name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

bool proc_names_descriptors() { return ::access("/proc/self/fd", X_OK) == 0; }

// Whether this process may link by descriptor: tried once on a file of no
// content, named and unnamed again at once.
bool may_link_by_descriptor(const folder& in, std::uint32_t permissions) {
    static std::atomic<int> known{0};  // 0: not tried, 1: yes, 2: no
    if (const int k = known.load()) return k == 1;
    const int probe = ::openat(fd_of(in), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(permissions));
    if (probe < 0) return false;  // the caller's own open will tell why
    std::filesystem::path taken;
    const error_code linked = take_hidden_name(
        [&](const std::filesystem::path& name) { return link_by_descriptor(probe, in, name); }, taken);
    if (linked == 0) ::unlinkat(fd_of(in), taken.c_str(), 0);
    ::close(probe);
    known.store(linked == 0 ? 1 : 2);
    return linked == 0;
}

}  // namespace

error_code open_unnamed(const folder& in, std::uint32_t permissions, int& fd) {
    // An unnamed file that could not be named once written would be lost:
    // without /proc (a container, a chroot) and without the right to link
    // by descriptor, a named one it is, from the start.
    if (!proc_names_descriptors() && !may_link_by_descriptor(in, permissions)) return unsupported;
    fd = ::openat(fd_of(in), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(permissions));
    if (fd >= 0) return 0;
    // A file system without unnamed files says EOPNOTSUPP (FAT, exFAT,
    // network shares); a kernel older than 3.11 takes the flag for
    // O_DIRECTORY and says EISDIR; EINVAL and ENOSYS come from the odd
    // file system or emulator.
    const int error = errno;
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS) return unsupported;
    return error;
}

error_code link_unnamed(int fd, const folder& in, const std::filesystem::path& name) {
    const error_code direct = link_by_descriptor(fd, in, name);
    if (direct == 0 || direct == EEXIST) return direct;
    if (!proc_names_descriptors()) return direct;
    return link_through_proc(fd, in, name);
}

}  // namespace rnxmark::platform
