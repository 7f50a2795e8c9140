// Loaded with LD_PRELOAD into the command line: its open() says EOPNOTSUPP
// to every unnamed file, as FAT, exFAT and network shares do, so that the
// tests can run the named temporary files those get on any disk.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using open_function = int (*)(const char*, int, ...);

int refuse_or_open(const char* name, const char* path, int flags, va_list more) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(more, int)) : 0;
    const auto real = reinterpret_cast<open_function>(dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list more;
    va_start(more, flags);
    const int fd = refuse_or_open("open", path, flags, more);
    va_end(more);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list more;
    va_start(more, flags);
    const int fd = refuse_or_open("open64", path, flags, more);
    va_end(more);
    return fd;
}
