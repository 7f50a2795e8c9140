// The bytes a run reads, as the reads see them: read at an offset, of the
// size they had when the run began, and able to tell whether they changed
// since. The input file is one (file_source.h); tests read from memory, so
// the reads, the merge and whole runs are tried without a file system.
#pragma once

#include <cstdint>
#include <filesystem>

#include "files/platform.h"

namespace rnxmark {

class byte_source {
public:
    virtual ~byte_source() = default;

    // What messages call it: the input's path.
    virtual const std::filesystem::path& path() const = 0;
    // Its size when the run began.
    virtual std::uint64_t size() const = 0;
    // Up to `size` bytes at `offset`; fewer only at the end. Safe to call
    // from two threads at once (the backup reads beside the reads).
    virtual std::size_t read_at(std::uint64_t offset, char* into, std::size_t size) const = 0;
    // Throws "the file changed during the run" unless it is as it was when
    // the run began.
    virtual void check_unchanged() const = 0;
    // The open file the bytes come from, for copies the kernel makes;
    // platform::no_file for bytes that are in memory.
    virtual platform::native_file file() const { return platform::no_file; }

    [[noreturn]] void changed() const;
};

}  // namespace rnxmark
