/*
 * Implements the platform layer on POSIX calls: checked opening of inputs, positioned reads, full
 * writes, copying, and output files that get their name only when complete. An output starts in
 * create_pending, is filled through its descriptor, and ends in name_pending or discard_pending.
 * The pending_file carries the state between them: deletes_itself marks a file without a name, and
 * temporary holds a hidden name still to be renamed or removed. Most calls return 0 or an errno
 * value, and not_regular is an extra code that error_text knows.
 */
#include <fcntl.h>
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

#include "kernel_copy.h"
#include "platform.h"
#include "unnamed_file.h"

namespace rnxmark::platform {
namespace {

int fd_of(native_file file) { return static_cast<int>(file); }

std::filesystem::path folder_of(const std::filesystem::path& path) {
    // A bare name such as "out.txt" has an empty parent path, which open and pathconf would not
    // take as the current folder.
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// A file that must not exist yet, with the given permission bits less the
// umask; O_EXCL: a name that someone else created meanwhile is never reused.
error_code create_new_file(const std::filesystem::path& path, std::uint32_t permissions, scoped_file& file) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions));
    if (fd < 0) return errno;
    file = scoped_file(fd);
    return 0;
}

error_code sync_file(native_file file) {
    if (::fsync(fd_of(file)) != 0 && errno != EINVAL) return errno;  // EINVAL: nothing to sync
    return 0;
}

// So that a rename into it survives a power cut. A file system that cannot
// flush a folder says EINVAL; there is nothing more to be done.
error_code sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const scoped_file owned(fd);
    return sync_file(fd);
}

error_code rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::int64_t nanoseconds(const timespec& t) {
    // The cast comes before the product so that it is computed in 64 bits; the result fits until
    // the year 2262.
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

encoding_check::encoding_check() = default;

std::size_t encoding_check::feed(const char* data, std::size_t size) { return feed_utf8(data, size); }

std::string_view encoding_name() { return "UTF-8"; }

std::string_view native_line_end() { return "\n"; }

std::tm local_time(std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    return parts;
}

error_code open_input(const std::filesystem::path& path, scoped_file& file) {
    // Non-blocking, so that a FIFO put in place of the file between the two
    // checks below can't hang us; it is refused by the second one.
    struct stat info{};
    // Checked before opening, since merely opening a device or FIFO can have effects of its own;
    // checked again on the descriptor, since the path may have changed in between.
    if (::stat(path.c_str(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return not_regular;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    scoped_file opened(fd);
    if (::fstat(fd, &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return not_regular;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    // The caller's file is assigned only after both checks, so a failed call leaves it as it was.
    file = std::move(opened);
    return 0;
}

error_code identify(native_file file, file_identity& id) {
    struct stat info{};
    if (::fstat(fd_of(file), &info) != 0) return errno;
    id.size = static_cast<std::uint64_t>(info.st_size);
    id.modified = nanoseconds(info.st_mtim);
    // The change time is kept as well because a program can set the modification time back, but
    // the system updates this one itself.
    id.changed = nanoseconds(info.st_ctim);
    return 0;
}

std::uint32_t permissions_of(native_file file) {
    struct stat info{};
    if (::fstat(fd_of(file), &info) != 0) return 0666;
    // Keeps the read, write and execute bits only: mode 04755 gives 0755, without the set-user-ID
    // bit.
    return static_cast<std::uint32_t>(info.st_mode & 0777);
}

error_code read_at(native_file file, std::uint64_t offset, char* into, std::size_t size,
                   std::size_t& done) {
    done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_of(file), into + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // The end of the file is not an error here: the result is 0 and done is less than size, so
        // callers must look at done.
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
        // Treated as a failure, because retrying a write that takes nothing could loop forever.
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
    // Only the rest is left to the buffer: with offset 100, length 50 and copied 20, it starts at
    // 120 and moves 30 bytes.
    return copy_through_buffer(from, offset + copied, length - copied, to, spare);
}

error_code scoped_file::close() {
    if (file_ == no_file) return 0;
    // Released before closing, so a descriptor whose close failed is not closed a second time. The
    // error counts, as some file systems report a failed write only here.
    return ::close(fd_of(release())) == 0 ? 0 : errno;
}

error_code create_pending(const std::filesystem::path& target, std::uint32_t permissions,
                          pending_file& pending) {
    int fd = -1;
    // Made in the target's own folder, because neither a link nor a rename can cross file systems.
    // Only `unsupported` leads to a hidden name; any other error would be no different there and
    // is returned.
    const error_code unnamed = open_unnamed(folder_of(target), permissions, fd);
    if (unnamed == 0) {
        pending.file = scoped_file(fd);
        pending.deletes_itself = true;
        return 0;
    }
    if (unnamed != unsupported) return unnamed;
    return take_hidden_name(
        target, [&](const std::filesystem::path& name) { return create_new_file(name, permissions, pending.file); },
        pending.temporary);
}

error_code name_pending(pending_file& pending, const std::filesystem::path& target) {
    // The contents are flushed before the file gets its name; otherwise a power cut could leave
    // the target's name on incomplete data.
    if (const error_code e = sync_file(pending.file.get())) return e;
    if (pending.deletes_itself) {
        // Straight to its name when that is free; else to a hidden name
        // first, as a link cannot replace a file and a rename can.
        const int fd = fd_of(pending.file.get());
        error_code linked = link_unnamed(fd, target);
        if (linked == EEXIST)
            linked = take_hidden_name(
                target, [&](const std::filesystem::path& name) { return link_unnamed(fd, name); },
                pending.temporary);
        if (linked != 0) return linked;
        pending.deletes_itself = false;
    }
    if (const error_code e = pending.file.close()) return e;
    if (!pending.temporary.empty()) {
        // On failure temporary stays set, so that discard_pending can still remove the hidden
        // file. It is cleared only once the name is gone.
        if (const error_code e = rename_file(pending.temporary, target)) return e;
        pending.temporary.clear();
    }
    // An error from here comes after the target already has its new contents; discarding then
    // removes nothing.
    return sync_folder(folder_of(target));
}

void discard_pending(pending_file& pending) {
    // Closing is enough for a file without a name. The result is ignored because the contents are
    // being thrown away.
    pending.file.close();
    if (!pending.temporary.empty()) ::unlink(pending.temporary.c_str());
    pending.temporary.clear();
}

bool is_same_file(native_file file, const std::filesystem::path& path) {
    struct stat opened{}, named{};
    if (::fstat(fd_of(file), &opened) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    // Inode numbers are unique only within one device, so both are compared. A path that was
    // replaced by a rename has a new inode and gives false, as does a failed stat.
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

error_code check_name_length(const std::filesystem::path& path) {
    long longest = ::pathconf(folder_of(path).c_str(), _PC_NAME_MAX);
    if (longest < 0) longest = NAME_MAX;  // no such folder yet, or no limit told
    // The length counts bytes, not characters: an é in UTF-8 takes two. A name exactly at the
    // limit passes.
    return path.filename().native().size() > static_cast<std::size_t>(longest) ? ENAMETOOLONG : 0;
}

void settle_standard_streams() {
    // With one of these closed, the next file opened would take its number, and text meant for
    // standard output or error would be written into it.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: this one, as those below are open.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) ::close(null);
    }
    // Writing to a closed pipe then fails with EPIPE, which write_all can return, instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

std::string error_text(error_code error) {
    if (error == not_regular) return "not a regular file";
    return std::strerror(error);
}

}  // namespace rnxmark::platform
