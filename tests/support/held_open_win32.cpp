#include "held_open.h"

#include <stdexcept>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace rnxmark::testing {

// Opened as Notepad and most viewers open a file: sharing reading and
// writing, but not deleting, so the file can be neither removed nor
// replaced by a rename while it is open.
struct held_open::handle {
    HANDLE file;
};

held_open::held_open(const std::filesystem::path& path)
    : handle_(new handle{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)}) {
    if (handle_->file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path.string() + ", error " + std::to_string(GetLastError()));
}

held_open::~held_open() { CloseHandle(handle_->file); }

}  // namespace rnxmark::testing
