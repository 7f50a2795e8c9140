#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "files/kernel_copy.h"
#include "files/platform.h"
#include "files/stop_signals_posix.h"
#include "files/unnamed_file.h"

namespace rnxmark::platform {
namespace {

int fd_of(native_file file) { return static_cast<int>(file); }

int fd_of(const folder& f) { return fd_of(f.handle.get()); }

bool same_inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in the folder is still the open file: a cleanup in
// another process may have removed the name between our create and lock.
bool still_named(int fd, const folder& in, const std::filesystem::path& name) {
    struct stat opened{}, named{};
    return ::fstat(fd, &opened) == 0 && ::fstatat(fd_of(in), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_inode(opened, named);
}

// A hidden file that must not exist yet, with the given permission bits less
// the umask; O_EXCL: a name that someone else created meanwhile is never
// reused. It is locked while we hold it, so that no cleanup takes it for a
// killed run's.
error_code create_hidden_file(const folder& in, const std::filesystem::path& name, std::uint32_t permissions,
                              scoped_file& file) {
    const int fd = ::openat(fd_of(in), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            static_cast<mode_t>(permissions));
    if (fd < 0) return errno;
    scoped_file created(fd);
    // A cleanup that got to it first removes it: another name then.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !still_named(fd, in, name)) return EEXIST;
    file = std::move(created);
    return 0;
}

error_code sync_file(native_file file) {
    if (::fsync(fd_of(file)) != 0 && errno != EINVAL) return errno;  // EINVAL: nothing to sync
    return 0;
}

// So that a rename into it survives a power cut. A file system that cannot
// flush a folder says EINVAL; there is nothing more to be done.
error_code sync_folder(const folder& f) {
    if (!f.flushable) return EACCES;
    return sync_file(f.handle.get());
}

std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::size_t encoding_check::feed(const char* data, std::size_t size) { return feed_utf8(data, size); }

std::string_view encoding_name() { return "UTF-8"; }

std::string_view native_line_end() { return "\n"; }

std::tm local_time(std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    return parts;
}

error_code open_folder(const std::filesystem::path& path, folder& into) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool flushable = true;
#ifdef O_PATH
    // Write and search permission are all that creating and naming files
    // needs; only the flush needs read permission too.
    if (fd < 0 && errno == EACCES) {
        fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        flushable = false;
    }
#endif
    if (fd < 0) return errno;
    into.handle = scoped_file(fd);
    into.path = path;
    into.flushable = flushable;
    return 0;
}

error_code open_input(const folder& in, const std::filesystem::path& name, scoped_file& file) {
    // Non-blocking, so that a FIFO put in place of the file between the two
    // checks below can't hang us; it is refused by the second one.
    struct stat info{};
    if (::fstatat(fd_of(in), name.c_str(), &info, 0) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return not_regular;
    const int fd = ::openat(fd_of(in), name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    scoped_file opened(fd);
    if (::fstat(fd, &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return not_regular;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    file = std::move(opened);
    return 0;
}

error_code size_of(const folder& in, const std::filesystem::path& name, std::uint64_t& size) {
    struct stat info{};
    if (::fstatat(fd_of(in), name.c_str(), &info, 0) != 0) return errno;
    size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

error_code identify(native_file file, file_identity& id) {
    struct stat info{};
    if (::fstat(fd_of(file), &info) != 0) return errno;
    id.size = static_cast<std::uint64_t>(info.st_size);
    id.modified = nanoseconds(info.st_mtim);
    id.changed = nanoseconds(info.st_ctim);
    return 0;
}

std::uint32_t permissions_of(native_file file) {
    struct stat info{};
    if (::fstat(fd_of(file), &info) != 0) return 0666;
    return static_cast<std::uint32_t>(info.st_mode & 0777);
}

error_code read_at(native_file file, std::uint64_t offset, char* into, std::size_t size,
                   std::size_t& done) {
    done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_of(file), into + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

error_code write_all(native_file file, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_of(file), data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

copy_result copy_range(native_file from, std::uint64_t offset, std::uint64_t length, native_file to,
                       std::span<char> spare) {
    std::uint64_t copied = 0;
    const copy_result kernel = kernel_copy(fd_of(from), offset, length, fd_of(to), copied);
    if (kernel.error != unsupported) return kernel;
    return copy_through_buffer(from, offset + copied, length - copied, to, spare);
}

error_code scoped_file::close() {
    if (file_ == no_file) return 0;
    return ::close(fd_of(release())) == 0 ? 0 : errno;
}

error_code create_pending(const folder& in, std::uint32_t permissions, pending_file& pending) {
    int fd = -1;
    const error_code unnamed = open_unnamed(in, permissions, fd);
    if (unnamed == 0) {
        pending.file = scoped_file(fd);
        // Locked from the start, for the moment it has a hidden name.
        ::flock(fd, LOCK_EX | LOCK_NB);
        pending.deletes_itself = true;
        return 0;
    }
    if (unnamed != unsupported) return unnamed;
    return take_hidden_name(
        [&](const std::filesystem::path& name) { return create_hidden_file(in, name, permissions, pending.file); },
        pending.temporary);
}

error_code name_pending(pending_file& pending, const folder& in, const std::filesystem::path& name) {
    if (const error_code e = sync_file(pending.file.get())) return e;
    if (pending.deletes_itself) {
        // Straight to its name when that is free; else to a hidden name
        // first, as a link cannot replace a file and a rename can.
        const int fd = fd_of(pending.file.get());
        error_code linked = link_unnamed(fd, in, name);
        if (linked == EEXIST)
            linked = take_hidden_name(
                [&](const std::filesystem::path& hidden) { return link_unnamed(fd, in, hidden); },
                pending.temporary);
        if (linked != 0) return linked;
        pending.deletes_itself = false;
    }
    if (!pending.temporary.empty()) {
        // Renamed while still open and locked, so that no cleanup can take
        // the hidden name for a leftover before it is gone.
        if (::renameat(fd_of(in), pending.temporary.c_str(), fd_of(in), name.c_str()) != 0) return errno;
        pending.temporary.clear();
    }
    // Its data is on the disk already (above): a failed close loses nothing.
    pending.file.close();
    pending.folder_flush = sync_folder(in);
    return 0;
}

void discard_pending(pending_file& pending, const folder& in) {
    if (!pending.temporary.empty()) ::unlinkat(fd_of(in), pending.temporary.c_str(), 0);
    pending.file.close();
    pending.temporary.clear();
}

void remove_leftovers(const folder& in) {
    // A handle of its own: reading a folder moves its position.
    const int listing = ::openat(fd_of(in), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* const names = ::fdopendir(listing);
    if (!names) {
        ::close(listing);
        return;
    }
    std::vector<std::string> hidden;
    while (const dirent* entry = ::readdir(names))
        if (is_hidden_name(entry->d_name)) hidden.emplace_back(entry->d_name);
    ::closedir(names);
    for (const std::string& name : hidden) {
        const int fd = ::openat(fd_of(in), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        const scoped_file held(fd);
        struct stat info{};
        // Held by a running process (ours or another run's): it stays.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
        if (still_named(fd, in, name)) ::unlinkat(fd_of(in), name.c_str(), 0);
    }
}

bool is_same_file(native_file file, const folder& in, const std::filesystem::path& name) {
    struct stat opened{}, named{};
    if (::fstat(fd_of(file), &opened) != 0 || ::fstatat(fd_of(in), name.c_str(), &named, 0) != 0) return false;
    return same_inode(opened, named);
}

bool is_same_file(native_file file, const std::filesystem::path& path) {
    struct stat opened{}, named{};
    if (::fstat(fd_of(file), &opened) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return same_inode(opened, named);
}

bool is_regular_file(native_file file) {
    struct stat info{};
    return ::fstat(fd_of(file), &info) == 0 && S_ISREG(info.st_mode);
}

error_code check_name_length(const folder& in, const std::filesystem::path& name) {
    long longest = ::fpathconf(fd_of(in), _PC_NAME_MAX);
    if (longest < 0) longest = NAME_MAX;  // no limit told
    return name.native().size() > static_cast<std::size_t>(longest) ? ENAMETOOLONG : 0;
}

void settle_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: this one, as those below are open.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) ::close(null);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

std::string error_text(error_code error) {
    if (error == not_regular) return "not a regular file";
    return std::strerror(error);
}

void catch_stop_signals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace rnxmark::platform
