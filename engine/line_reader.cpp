/*
 * Hands out a file's lines as views into one large block. next() looks for the nearest CR or LF
 * and calls refill() once the block is used up; a line that runs over the block's edge is gathered
 * in carry_ and returned from there. refill() also checks the encoding and keeps the file offset
 * that its messages need.
 */
#include "line_reader.h"

#include <cerrno>
#include <cstring>

#include "run_error.h"

namespace rnxmark {
namespace {

// Gives `end` when the byte is absent, so next() can take the smaller of two results without a
// special case.
std::size_t find_byte(const std::vector<char>& block, std::size_t from, std::size_t end, char c) {
    const void* hit = std::memchr(block.data() + from, c, end - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - block.data()) : end;
}

}  // namespace

line_reader::line_reader(const std::filesystem::path& path, bool check_encoding,
                         std::size_t block_size)
    : path_(path), block_(block_size), check_encoding_(check_encoding) {
    errno = 0;
    file_.reset(platform::open_for_reading(path));
    if (!file_) fail(std::strerror(errno ? errno : EIO));
    // Our blocks are large already; a stdio buffer would only add a copy.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
}

void line_reader::fail(const std::string& reason) const {
    throw run_error("cannot read " + platform::utf8_from_path(path_) + ": " + reason);
}

bool line_reader::refill() {
    if (eof_) return false;
    errno = 0;
    const std::size_t n = std::fread(block_.data(), 1, block_.size(), file_.get());
    if (n < block_.size() && std::ferror(file_.get())) fail(std::strerror(errno ? errno : EIO));
    if (n == 0) {
        // Later calls stop at this flag, so the encoding check is finished only once.
        eof_ = true;
        if (check_encoding_ && !encoding_.finish())
            fail("invalid " + std::string(platform::encoding_name()) + " at byte " +
                 std::to_string(offset_ - encoding_.unfinished_bytes()));
        return false;
    }
    if (check_encoding_) {
        const std::size_t good = encoding_.feed(block_.data(), n);
        if (good < n)
            fail("invalid " + std::string(platform::encoding_name()) + " at byte " +
                 std::to_string(offset_ + good - encoding_.unfinished_bytes()));
    }
    // Added only after the check, whose message needs the offset at which this block starts.
    offset_ += n;
    pos_ = 0;
    end_ = n;
    // The CR that closed the last block has already ended its line. Without this, "ab\r" and "\nc"
    // in two blocks would give an empty line between "ab" and "c".
    if (skip_lf_ && block_[0] == '\n') pos_ = 1;
    skip_lf_ = false;
    next_lf_ = find_byte(block_, pos_, end_, '\n');
    next_cr_ = find_byte(block_, pos_, end_, '\r');
    return true;
}

bool line_reader::next(text_line& line) {
    // The line returned last was a view of carry_, so its text can be dropped only now that the
    // caller asks for another.
    if (carry_returned_) {
        carry_.clear();
        carry_returned_ = false;
    }
    for (;;) {
        if (pos_ == end_ && !refill()) {
            if (carry_.empty()) return false;
            line = {carry_, false};
            carry_returned_ = true;
            return true;
        }
        // The nearest line end; both searches are cached so that a block is
        // scanned once whatever its mix of line ends.
        if (next_lf_ < pos_) next_lf_ = find_byte(block_, pos_, end_, '\n');
        if (next_cr_ < pos_) next_cr_ = find_byte(block_, pos_, end_, '\r');
        const std::size_t stop = std::min(next_lf_, next_cr_);
        if (stop == end_) {
            // The rest of the block holds no line end; it is saved here because refill()
            // overwrites the block.
            carry_.append(block_.data() + pos_, end_ - pos_);
            pos_ = end_;
            continue;
        }
        std::string_view text(block_.data() + pos_, stop - pos_);
        pos_ = stop + 1;
        if (block_[stop] == '\r') {
            if (pos_ < end_) {
                if (block_[pos_] == '\n') ++pos_;
            } else {
                skip_lf_ = true;
            }
        }
        if (!carry_.empty()) {
            carry_.append(text);
            text = carry_;
            carry_returned_ = true;
        }
        line = {text, true};
        return true;
    }
}

}  // namespace rnxmark
