#include "rinex/chunk_reader.h"

#include <algorithm>
#include <cstring>

#include "files/line_ends.h"
#include "run_error.h"

namespace rnxmark {
namespace {

// How much a read past the bytes' expected end asks for: enough to find
// the end, or what was added since.
constexpr std::size_t beyond_end = 4096;

}  // namespace

chunk_reader::chunk_reader(const byte_source& input, bool check_encoding, stop_request stop,
                           std::size_t block_size)
    : input_(input),
      stop_(stop),
      block_size_(block_size),
      buffer_(static_cast<std::size_t>(std::min<std::uint64_t>(block_size, input.size() + beyond_end))),
      check_encoding_(check_encoding) {}

std::size_t chunk_reader::read_size() const {
    // Blocks no larger than what is left: a small file, or the tail of a
    // large one, is not given a whole block of memory.
    const std::uint64_t left = input_.size() > offset_ ? input_.size() - offset_ : 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>(block_size_, left + beyond_end));
}

void chunk_reader::fail(const std::string& reason) const { throw cannot_read(input_.path(), reason); }

// Appends up to one block after the kept bytes at the front of the buffer.
std::size_t chunk_reader::read_more() {
    stop_.check();
    const std::size_t want = read_size();
    if (buffer_.size() - tail_end_ < want) buffer_.resize(tail_end_ + want);
    const std::size_t n = input_.read_at(offset_, buffer_.data() + tail_end_, want);
    // The byte where the character that broke started.
    const auto bad_encoding_at = [&](std::uint64_t at) {
        fail("invalid " + std::string(platform::encoding_name()) + " at byte " +
             std::to_string(at - encoding_.unfinished_bytes()));
    };
    if (n == 0) {
        eof_ = true;
        if (check_encoding_ && !encoding_.finish()) bad_encoding_at(offset_);
        return 0;
    }
    if (check_encoding_) {
        const std::size_t good = encoding_.feed(buffer_.data() + tail_end_, n);
        if (good < n) bad_encoding_at(offset_ + good);
    }
    offset_ += n;
    tail_end_ += n;
    return n;
}

bool chunk_reader::next(std::string_view& chunk) {
    // What followed the last chunk moves to the front.
    const std::size_t kept = tail_end_ - tail_begin_;
    if (tail_begin_ > 0 && kept > 0) std::memmove(buffer_.data(), buffer_.data() + tail_begin_, kept);
    chunk_offset_ = offset_ - kept;
    tail_begin_ = 0;
    tail_end_ = kept;
    continues_line_ = ends_inside_line_;
    ends_inside_line_ = false;

    for (std::size_t searched = 0;;) {
        if (eof_ || read_more() == 0) {
            chunk = std::string_view(buffer_.data(), tail_end_);
            tail_begin_ = tail_end_;
            return !chunk.empty();
        }
        // The last line end of the buffer. A CR at its very end waits for the
        // next read, where an LF may complete it.
        const char* data = buffer_.data();
        std::size_t end = tail_end_;
        if (data[end - 1] == '\r') --end;
        std::size_t cut = end;
        while (cut > searched && !is_line_end(data[cut - 1])) --cut;
        if (cut > searched) {
            chunk = std::string_view(data, cut);
            tail_begin_ = cut;
            return true;
        }
        // No line end in all that was read: a line longer than any the run
        // judges goes on in pieces, so that memory stays bounded.
        if (end > 0 && (continues_line_ || end > longest_judged_line)) {
            chunk = std::string_view(data, end);
            tail_begin_ = end;
            ends_inside_line_ = true;
            return true;
        }
        // Read on, searching only the new part.
        searched = end;
    }
}

void chunk_reader::skip_to(std::uint64_t offset) {
    offset_ = offset;
    chunk_offset_ = offset;
    tail_begin_ = tail_end_ = 0;
    eof_ = false;
    continues_line_ = ends_inside_line_ = false;
}

}  // namespace rnxmark
