// A file that appears under its name only when it is complete: it is written
// to a new file in the same folder that has no name yet (or a hidden one,
// see platform::pending_file) and is named once whole and on the disk, so
// a failed or killed run never leaves a partial or emptied file, and an
// older file of the same name survives until the new one is whole.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "files/byte_buffer.h"
#include "files/byte_sink.h"
#include "files/file_source.h"
#include "files/platform.h"
#include "run_error.h"
#include "stop_request.h"

namespace rnxmark {

class output_file final : public byte_sink {
public:
    // Creates the file being written in `in`, to be named as `path`'s last
    // part there, with the given permission bits (less the umask, as cp
    // does); a run_error names the file on failure.
    output_file(const platform::folder& in, const std::filesystem::path& path, std::uint32_t permissions,
                stop_request stop = {});
    // The same in the folder `path` names, opened for it.
    output_file(const std::filesystem::path& path, std::uint32_t permissions, stop_request stop = {});
    ~output_file() override;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    void write(std::string_view bytes) override;
    // Through the kernel where it can, in pieces, so that a stop is seen
    // soon.
    void copy(const byte_source& from, std::uint64_t offset, std::uint64_t length) override;

    // Puts the data on the disk, closes and names the file; a file not
    // committed is removed when this goes.
    void commit();
    // After the commit: why its folder could not be flushed (so that its
    // name may not survive a power cut), or 0.
    platform::error_code folder_flush() const { return pending_.folder_flush; }

private:
    [[noreturn]] void fail(platform::error_code error) const;
    // A copy from bytes that have no file, through the spare block.
    void copy_read(const byte_source& from, std::uint64_t offset, std::uint64_t length);
    platform::native_file file() const { return pending_.file.get(); }

    platform::folder own_folder_;  // when opened for this file alone
    const platform::folder& folder_;
    std::filesystem::path path_;
    stop_request stop_;
    platform::pending_file pending_;
    byte_buffer spare_;  // for copies the kernel cannot make
};

// Copies the whole input, as the run found it, to `to` in its folder
// through a temporary file and a rename, with the input's permission bits.
// The copy is named only when the input is still as it was once it is
// copied: a file written meanwhile would give a mix of two versions.
// `copied`, for tests, is called between the copy and that check. Returns
// why the folder could not be flushed once the copy was named, or 0.
platform::error_code copy_file_atomically(const file_source& from, const std::filesystem::path& to,
                                          stop_request stop = {}, const std::function<void()>& copied = {});

// A whole text (a marks list, a report page) as every output is written:
// it appears only whole, and an older file of the same name stays until
// then. Throws run_error: "cannot write "FILE": REASON".
void write_whole(const std::filesystem::path& path, std::string_view text);
// The same into a file created beforehand, which it commits.
void write_whole(output_file& file, std::string_view text);

}  // namespace rnxmark
