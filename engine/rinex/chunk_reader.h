// Reads a text file in large chunks of whole lines, in bounded memory: only
// the current block and a line that straddles two blocks are held. A line
// longer than any record the run judges (longest_judged_line) is handed on
// in pieces instead of being held whole.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/byte_buffer.h"
#include "files/byte_source.h"
#include "rinex/line_kinds.h"
#include "files/platform.h"
#include "stop_request.h"

namespace rnxmark {

class chunk_reader {
public:
    static constexpr std::size_t default_block_size = std::size_t{1} << 20;

    // Reads `input` from its start. check_encoding: every byte must be
    // defined in the platform's encoding. A set stop flag ends the read at
    // the next block.
    chunk_reader(const byte_source& input, bool check_encoding, stop_request stop = {},
                 std::size_t block_size = default_block_size);

    // The next run of whole lines. CR LF, LF and a lone CR each end a line,
    // and a chunk never splits one of up to longest_judged_line bytes; a
    // longer one may go on in the next chunk (see continues_line), and its
    // first piece holds more than longest_judged_line bytes of it. Apart from
    // that only the file's last chunk ends in a line without its end. The
    // view stays valid until the next call; false at the end of the file.
    bool next(std::string_view& chunk);

    // The last chunk starts inside a line that an earlier chunk began.
    bool continues_line() const { return continues_line_; }
    // The last chunk ends inside a line that the next chunk goes on with.
    bool ends_inside_line() const { return ends_inside_line_; }

    // Goes on reading at `offset`, which starts a line, dropping what was
    // read ahead; for a reader that checks no encoding.
    void skip_to(std::uint64_t offset);

    // Where the last chunk starts in the file.
    std::uint64_t chunk_offset() const { return chunk_offset_; }
    std::uint64_t bytes_read() const { return offset_; }

private:
    std::size_t read_more();
    std::size_t read_size() const;
    [[noreturn]] void fail(const std::string& reason) const;

    const byte_source& input_;
    stop_request stop_;
    std::size_t block_size_;
    byte_buffer buffer_;
    std::size_t tail_begin_ = 0;  // bytes after the last chunk, kept for the next
    std::size_t tail_end_ = 0;
    std::uint64_t offset_ = 0;    // file bytes read so far
    std::uint64_t chunk_offset_ = 0;
    bool eof_ = false;
    bool continues_line_ = false;
    bool ends_inside_line_ = false;
    bool check_encoding_;
    platform::encoding_check encoding_;
};

}  // namespace rnxmark
