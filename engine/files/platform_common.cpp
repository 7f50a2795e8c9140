// What every platform shares: the UTF-8 check, hidden names and path
// conversions, and how a path reads in a message.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "files/platform.h"
#include "run_error.h"

namespace rnxmark::platform {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t continuation_count(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;  // a stray continuation byte or a lead that is never valid
}

bool second_byte_fits(unsigned char lead, unsigned char b) {
    switch (lead) {
        case 0xE0: return b >= 0xA0 && b <= 0xBF;
        case 0xED: return b >= 0x80 && b <= 0x9F;
        case 0xF0: return b >= 0x90 && b <= 0xBF;
        case 0xF4: return b >= 0x80 && b <= 0x8F;
        default: return b >= 0x80 && b <= 0xBF;
    }
}

bool is_ascii_word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return (w & 0x8080808080808080ULL) == 0;
}

// Sixty-four bytes at a time: observation data is ASCII, and one test of
// eight words or-ed together costs about what one test of one word does.
bool is_ascii_block(const char* p) {
    std::uint64_t w[8];
    std::memcpy(w, p, sizeof w);
    return ((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::size_t ascii_run(const char* data, std::size_t size) {
    // Sixty-four, then eight bytes at a time.
    std::size_t i = 0;
    while (i + 64 <= size && is_ascii_block(data + i)) i += 64;
    while (i + 8 <= size && is_ascii_word(data + i)) i += 8;
    return i;
}

std::size_t encoding_check::feed_utf8(const char* data, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < size) {
        if (pending_ == 0) {
            i += ascii_run(data + i, size - i);
            if (i == size) break;
            const unsigned char b = p[i++];
            if (b < 0x80) continue;
            pending_ = continuation_count(b);
            if (pending_ == 0) return i - 1;
            lead_ = b;
            started_ = 1;
            continue;
        }
        const unsigned char b = p[i];
        const bool fits = started_ == 1 ? second_byte_fits(lead_, b) : (b & 0xC0) == 0x80;
        if (!fits) return i;
        ++i;
        ++started_;
        --pending_;
    }
    return size;
}

copy_result copy_through_buffer(native_file from, std::uint64_t offset, std::uint64_t length, native_file to,
                                std::span<char> block) {
    while (length > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, block.size()));
        std::size_t got = 0;
        if (const error_code e = read_at(from, offset, block.data(), want, got)) return {e, true};
        if (got == 0) return {ENODATA, true};
        if (const error_code e = write_all(to, block.data(), got)) return {e, false};
        offset += got;
        length -= got;
    }
    return {};
}

namespace {

constexpr std::string_view hidden_prefix = ".rnxmark-";
constexpr std::string_view hidden_suffix = ".tmp";
constexpr std::size_t hidden_digits = 8;

}  // namespace

error_code take_hidden_name(const std::function<error_code(const std::filesystem::path&)>& create,
                            std::filesystem::path& taken) {
    // One generator per thread: the backup's thread and the run's own name
    // their files at the same time.
    thread_local std::mt19937_64 random{std::random_device{}()};
    error_code error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char digits[hidden_digits + 1];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random() & 0xffffffffu));
        const std::filesystem::path candidate = std::string(hidden_prefix) + digits + std::string(hidden_suffix);
        error = create(candidate);
        if (error == 0) {
            taken = candidate;
            return 0;
        }
        if (error != EEXIST) break;
    }
    return error;
}

bool is_hidden_name(std::string_view name) {
    if (name.size() != hidden_prefix.size() + hidden_digits + hidden_suffix.size()) return false;
    if (!name.starts_with(hidden_prefix) || !name.ends_with(hidden_suffix)) return false;
    const std::string_view digits = name.substr(hidden_prefix.size(), hidden_digits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_from_path(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace rnxmark::platform

namespace rnxmark {

// Declared with the errors that use it; defined here, where a path becomes
// UTF-8.
std::string quoted(const std::filesystem::path& path) { return quoted_name(platform::utf8_from_path(path)); }

}  // namespace rnxmark
