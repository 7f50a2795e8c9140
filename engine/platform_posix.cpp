#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel_copy.h"
#include "platform.h"

namespace rnxmark::platform {
namespace {

int fd_of(native_file file) { return static_cast<int>(file); }

std::int64_t nanoseconds(const timespec& t) {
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

error_code open_input(const std::filesystem::path& path, native_file& file) {
    // Non-blocking, so that a FIFO put in place of the file between the two
    // checks below can't hang us; it is refused by the second one.
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return not_regular;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : not_regular;
        ::close(fd);
        return error;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    file = fd;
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

error_code create_new_file(const std::filesystem::path& path, std::uint32_t permissions,
                           native_file& file) {
    // O_EXCL: a name that someone else created meanwhile is never reused.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          static_cast<mode_t>(permissions));
    if (fd < 0) return errno;
    file = fd;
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

error_code sync_file(native_file file) {
    if (::fsync(fd_of(file)) != 0 && errno != EINVAL) return errno;  // EINVAL: nothing to sync
    return 0;
}

error_code close_file(native_file file) { return ::close(fd_of(file)) == 0 ? 0 : errno; }

error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string error_text(error_code error) {
    if (error == not_regular) return "not a regular file";
    return std::strerror(error);
}

}  // namespace rnxmark::platform
