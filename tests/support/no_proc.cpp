// Loaded with LD_PRELOAD into the command line: /proc is not there, as in a
// bare container or chroot, for whatever the program asks of it by path.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace {

bool under_proc(const char* path) { return path && std::strncmp(path, "/proc/", 6) == 0; }

template <typename function>
function real(const char* name) {
    return reinterpret_cast<function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int access(const char* path, int mode) {
    if (under_proc(path)) {
        errno = ENOENT;
        return -1;
    }
    return real<int (*)(const char*, int)>("access")(path, mode);
}

extern "C" int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
    if (under_proc(from)) {
        errno = ENOENT;
        return -1;
    }
    return real<int (*)(int, const char*, int, const char*, int)>("linkat")(from_folder, from, to_folder, to, flags);
}
