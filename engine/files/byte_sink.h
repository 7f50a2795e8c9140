// Where a run's output bytes go: the output file (output_file.h) or, in
// tests, memory. The merge writes lines through output_lines (its line-end
// rules and its buffer), which hands the sink large writes and the ranges
// of the input that go out as they stand.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/byte_source.h"

namespace rnxmark {

class byte_sink {
public:
    virtual ~byte_sink() = default;

    virtual void write(std::string_view bytes) = 0;
    // `length` bytes of `from` at `offset`, as they stand; a source that
    // has fewer fails with its "changed" error.
    virtual void copy(const byte_source& from, std::uint64_t offset, std::uint64_t length) = 0;
};

}  // namespace rnxmark
