// A file that appears under its name only when it is complete: it is written
// to a new temporary file in the same folder and renamed into place, so a
// failed run never leaves a partial or emptied file, and an older file of the
// same name survives until the new one is whole.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "time_marks.h"

namespace rnxmark {

class output_file : public line_sink {
public:
    // Creates the temporary file; a run_error names the file on failure.
    explicit output_file(const std::filesystem::path& path);
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Writes a line and the platform's line end when has_end is set. A line
    // written without its end gets one before anything else is written, so
    // two lines are never glued together.
    void write_line(std::string_view text, bool has_end) override;
    // Whole lines as they stand; line ends become the platform's own.
    void write_bytes(std::string_view lines) override;

    // Copies part of another file as it stands (whole lines, LF line ends);
    // `ends_open`: the part ends in a line without its end.
    void copy_range(std::FILE* from, const std::filesystem::path& from_path, std::uint64_t offset,
                    std::uint64_t length, bool ends_open);

    // Flushes, closes and renames the file into place.
    void commit();

private:
    void put(std::string_view bytes);
    void flush_buffer();
    [[noreturn]] void fail(int error) const;

    std::filesystem::path path_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool missing_end_ = false;
    bool committed_ = false;
};

// Copies the file to `to` through a temporary file and a rename. The
// platform's own file copy does the work.
void copy_file_atomically(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace rnxmark
