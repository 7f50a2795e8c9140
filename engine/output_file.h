// A file that appears under its name only when it is complete: it is written
// to a new file in the same folder that has no name yet (or a hidden one,
// see platform::pending_file) and is named once whole and on the disk, so
// a failed or killed run never leaves a partial or emptied file, and an
// older file of the same name survives until the new one is whole.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "byte_buffer.h"
#include "input_file.h"
#include "platform.h"
#include "run_error.h"
#include "time_marks.h"

namespace rnxmark {

class output_file {
public:
    // Creates the file being written in `in`, to be named as `path`'s last
    // part there, with the given permission bits (less the umask, as cp
    // does); a run_error names the file on failure.
    output_file(const platform::folder& in, const std::filesystem::path& path, std::uint32_t permissions,
                stop_request stop = {});
    // The same in the folder `path` names, opened for it.
    output_file(const std::filesystem::path& path, std::uint32_t permissions, stop_request stop = {});
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Writes a line and the platform's line end when has_end is set. A line
    // written without its end gets one before anything else is written, so
    // two lines are never glued together.
    void write_line(std::string_view text, bool has_end);
    // Whole lines as they stand; line ends become the platform's own.
    // `line_goes_on`: the next bytes written go on with the last line (one
    // too long to be read whole), so it needs no end of ours.
    void write_bytes(std::string_view lines, bool line_goes_on = false);

    // Whole lines as they stand, their ends already the platform's own.
    void write_as_they_stand(std::string_view lines, bool line_goes_on = false);

    // Copies part of the input as it stands (whole lines, which already end
    // as the platform's lines do), through the kernel where it can;
    // `ends_open`: the part ends in a line without its end.
    void copy_range(const input_file& from, std::uint64_t offset, std::uint64_t length, bool ends_open);

    // Flushes, puts the data on the disk, closes and names the file; a
    // file not committed is removed when this goes.
    void commit();
    // After the commit: why its folder could not be flushed (so that its
    // name may not survive a power cut), or 0.
    platform::error_code folder_flush() const { return pending_.folder_flush; }

private:
    void put(std::string_view bytes);
    void flush_buffer();
    [[noreturn]] void fail(platform::error_code error) const;
    platform::native_file file() const { return pending_.file.get(); }

    platform::folder own_folder_;  // when opened for this file alone
    const platform::folder& folder_;
    std::filesystem::path path_;
    stop_request stop_;
    platform::pending_file pending_;
    byte_buffer buffer_;
    std::size_t used_ = 0;
    bool missing_end_ = false;
};

// Copies the whole input, as `expected` describes it, to `to` in its folder
// through a temporary file and a rename, with the input's permission bits.
// The copy is named only when the input is still as expected once it is
// copied: a file written meanwhile would give a mix of two versions.
// `copied`, for tests, is called between the copy and that check. Returns
// why the folder could not be flushed once the copy was named, or 0.
platform::error_code copy_file_atomically(const input_file& from, const platform::file_identity& expected,
                          const std::filesystem::path& to, stop_request stop = {},
                          const std::function<void()>& copied = {});

}  // namespace rnxmark
