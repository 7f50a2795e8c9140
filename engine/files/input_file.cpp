/*
 * Opens the folder, then the file by its last name part through that folder's handle, and turns
 * platform error codes into read errors that name the path.
 */
#include "files/input_file.h"

namespace rnxmark {

input_file::input_file(const std::filesystem::path& path) : path_(path) {
    if (const platform::error_code e = platform::open_folder(platform::folder_of(path), folder_))
        throw cannot_read(path, platform::error_text(e));
    if (const platform::error_code e = platform::open_input(folder_, path.filename(), file_))
        throw cannot_read(path, platform::error_text(e));
}

platform::file_identity input_file::identity() const {
    platform::file_identity id;
    if (const platform::error_code e = platform::identify(file_.get(), id))
        throw cannot_read(path_, platform::error_text(e));
    return id;
}

// A short count is not an error here: callers must advance by the count returned and take zero as
// the end.
std::size_t input_file::read_at(std::uint64_t offset, char* into, std::size_t size) const {
    std::size_t done = 0;
    if (const platform::error_code e = platform::read_at(file_.get(), offset, into, size, done))
        throw cannot_read(path_, platform::error_text(e));
    return done;
}

}  // namespace rnxmark
