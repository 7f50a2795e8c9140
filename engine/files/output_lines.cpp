#include "files/output_lines.h"

#include <algorithm>
#include <cstring>

#include "files/line_ends.h"
#include "files/platform.h"

namespace rnxmark {
namespace {

constexpr std::size_t direct_write_size = std::size_t{64} << 10;

}  // namespace

output_lines::output_lines(byte_sink& sink, std::size_t gather) : sink_(sink), gather_(gather) {}

void output_lines::flush() {
    if (used_ == 0) return;
    sink_.write(std::string_view(buffer_.data(), used_));
    used_ = 0;
}

void output_lines::put(std::string_view bytes) {
    // Nothing to copy: the buffer may not be made yet.
    if (bytes.empty()) return;
    // Large runs go out as they are, without a copy through the buffer.
    if (bytes.size() >= direct_write_size) {
        flush();
        sink_.write(bytes);
        return;
    }
    if (bytes.size() > buffer_.size() - used_) {
        // Grown as it fills, so that a small output takes little memory.
        if (buffer_.size() < gather_)
            buffer_.resize(std::min(gather_, std::max(2 * buffer_.size(), used_ + direct_write_size)));
        else
            flush();
    }
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void output_lines::write_line(std::string_view text, bool has_end) {
    if (missing_end_) put(platform::native_line_end());
    put(text);
    if (has_end) put(platform::native_line_end());
    missing_end_ = !has_end;
}

void output_lines::write_bytes(std::string_view lines, bool line_goes_on) {
    if (lines.empty()) return;
    if (missing_end_) put(platform::native_line_end());
    // Runs between line ends go out as they are; each line end, whatever it
    // was, becomes the platform's own.
    const std::string_view end = platform::native_line_end();
    const char* p = lines.data();
    const char* const stop = p + lines.size();
    const char* next_cr = static_cast<const char*>(std::memchr(p, '\r', lines.size()));
    const char* next_lf = static_cast<const char*>(std::memchr(p, '\n', lines.size()));
    while (p < stop) {
        if (next_cr && next_cr < p) next_cr = static_cast<const char*>(std::memchr(p, '\r', stop - p));
        if (next_lf && next_lf < p) next_lf = static_cast<const char*>(std::memchr(p, '\n', stop - p));
        const char* at = next_cr && (!next_lf || next_cr < next_lf) ? next_cr : next_lf;
        if (!at) {
            put(std::string_view(p, static_cast<std::size_t>(stop - p)));
            missing_end_ = !line_goes_on;
            return;
        }
        // A run that already ends as ours do goes out with its end in one piece.
        const std::size_t run = static_cast<std::size_t>(at - p);
        const std::size_t end_length = line_end_length(std::string_view(at, static_cast<std::size_t>(stop - at)), 0);
        if (std::string_view(at, end_length) == end) {
            put(std::string_view(p, run + end_length));
        } else {
            put(std::string_view(p, run));
            put(end);
        }
        p = at + end_length;
    }
    missing_end_ = false;
}

void output_lines::write_as_they_stand(std::string_view lines, bool line_goes_on) {
    if (lines.empty()) return;
    if (missing_end_) put(platform::native_line_end());
    put(lines);
    missing_end_ = !line_goes_on && lines.back() != '\n';
}

void output_lines::copy_range(const byte_source& from, std::uint64_t offset, std::uint64_t length,
                              bool ends_open) {
    if (length == 0) return;
    if (missing_end_) put(platform::native_line_end());
    flush();
    sink_.copy(from, offset, length);
    missing_end_ = ends_open;
}

}  // namespace rnxmark
