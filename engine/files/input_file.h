// The input, opened once, through its folder, opened once too: the backup
// and the reads go through this one handle (file_source.h), so a file put in its place
// under the same name meanwhile is never read; a change made to the file
// itself shows in its identity. The files the run writes beside it are made
// through the same folder handle.
#pragma once

#include <filesystem>
#include <string>

#include "files/platform.h"
#include "run_error.h"

namespace rnxmark {

class input_file {
public:
    // Refuses anything but a regular file (after links): "cannot read
    // "FILE": not a regular file", and a FIFO is never waited on.
    explicit input_file(const std::filesystem::path& path);
    input_file(const input_file&) = delete;
    input_file& operator=(const input_file&) = delete;

    const std::filesystem::path& path() const { return path_; }
    platform::native_file handle() const { return file_.get(); }
    const platform::folder& folder() const { return folder_; }
    platform::file_identity identity() const;
    std::uint32_t permissions() const { return platform::permissions_of(file_.get()); }

    // Up to `size` bytes at `offset`; fewer only at the end of the file.
    std::size_t read_at(std::uint64_t offset, char* into, std::size_t size) const;

private:
    std::filesystem::path path_;
    platform::folder folder_;
    platform::scoped_file file_;
};

}  // namespace rnxmark
