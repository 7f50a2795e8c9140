#include "files/line_ends.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "files/platform.h"

namespace rnxmark {
namespace {

constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;

// The top bit of each byte of `w` that equals `c`, and no other bit: no
// carry crosses a byte, so the answer is exact for every byte.
std::uint64_t bytes_equal(std::uint64_t w, unsigned char c) {
    const std::uint64_t x = w ^ (ones * c);
    return ~(((x & low7) + low7) | x | low7);
}

// Moves each byte's flag to the byte before it in memory.
std::uint64_t to_byte_before(std::uint64_t flags) {
    if constexpr (std::endian::native == std::endian::little)
        return flags >> 8;
    else
        return flags << 8;
}

// The flag of a word's last byte in memory, and of its first one.
constexpr std::uint64_t last_byte = std::endian::native == std::endian::little ? 0x80ULL << 56 : 0x80ULL;
constexpr std::uint64_t first_byte = std::endian::native == std::endian::little ? 0x80ULL : 0x80ULL << 56;

}  // namespace

line_end_counts count_line_ends(std::string_view text) {
    // Eight bytes at a time: a CR LF file has a line end in every few words,
    // and a call of memchr for each of them costs more than this whole test.
    line_end_counts n;
    const char* p = text.data();
    const std::size_t words = text.size() / 8;
    bool cr_before = false;  // the byte before the current word is a CR
    for (std::size_t i = 0; i < words; ++i, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        const std::uint64_t cr = bytes_equal(w, '\r');
        const std::uint64_t lf = bytes_equal(w, '\n');
        if ((cr | lf) == 0) {
            cr_before = false;
            continue;
        }
        n.cr += static_cast<std::uint64_t>(std::popcount(cr));
        n.lf += static_cast<std::uint64_t>(std::popcount(lf));
        n.cr_lf += static_cast<std::uint64_t>(std::popcount(cr & to_byte_before(lf)));
        if (cr_before && (lf & first_byte)) ++n.cr_lf;
        cr_before = (cr & last_byte) != 0;
    }
    for (const char* end = text.data() + text.size(); p < end; ++p) {
        if (*p == '\r') ++n.cr;
        if (*p == '\n') {
            ++n.lf;
            if (cr_before) ++n.cr_lf;
        }
        cr_before = *p == '\r';
    }
    return n;
}

void native_line_ends::feed(std::string_view chunk) {
    if (platform::native_line_end() == "\n") {
        // One CR is enough to know; the C library finds it fastest.
        if (seen_.cr == 0 && std::memchr(chunk.data(), '\r', chunk.size())) seen_.cr = 1;
        return;
    }
    const line_end_counts n = count_line_ends(chunk);
    seen_.cr += n.cr;
    seen_.lf += n.lf;
    seen_.cr_lf += n.cr_lf;
}

bool native_line_ends::all_native() const {
    if (platform::native_line_end() == "\n") return seen_.cr == 0;
    return seen_.cr == seen_.cr_lf && seen_.lf == seen_.cr_lf;
}

line_at_start first_line(std::string_view text) {
    const auto end = std::find_if(text.begin(), text.end(), is_line_end);
    line_at_start line;
    line.text = text.substr(0, static_cast<std::size_t>(end - text.begin()));
    line.next = line.text.size();
    if (end != text.end()) {
        line.has_end = true;
        line.next += line_end_length(text, static_cast<std::size_t>(end - text.begin()));
    }
    return line;
}

std::size_t after_first_line_end(std::string_view text) {
    // Two memchr calls: the pieces of a long line are megabytes without either.
    const void* lf = std::memchr(text.data(), '\n', text.size());
    const std::size_t lf_at = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
    const void* cr = std::memchr(text.data(), '\r', lf_at);
    const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text.data()) : lf_at;
    if (end == text.size()) return std::string_view::npos;
    return end + line_end_length(text, end);
}

}  // namespace rnxmark
