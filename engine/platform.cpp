/*
 * Wraps what differs by operating system: text encoding checks, line ends, local time, and
 * opening, reading, writing and copying files. Outside Windows, copy_contents hands a regular file
 * to copy_range, which on Linux lets the kernel move the bytes and loops over read_at and
 * write_block for whatever the kernel cannot take; other sources go through copy_by_blocks.
 * Failures travel as errno values. encoding_check keeps a half-seen character between calls, so
 * blocks must be fed in order.
 */
#include "platform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/sendfile.h>
#endif

namespace rnxmark::platform {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t continuation_count(unsigned char lead) {
    // C0 and C1 are left out because they could only start overlong forms: C0 80 would be a second
    // spelling of U+0000. F5 and up would lie above U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;  // a stray continuation byte or a lead that is never valid
}

bool second_byte_fits(unsigned char lead, unsigned char b) {
    // Four leads narrow the range of the second byte: E0 80 and F0 80 would be overlong, ED A0
    // would begin a surrogate (U+D800), and F4 90 would be U+110000 or more. Later bytes have no
    // such limits.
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
    // memcpy, because p need not be aligned. The mask tests the top bit of all eight bytes, so
    // byte order does not matter.
    std::memcpy(&w, p, sizeof w);
    return (w & 0x8080808080808080ULL) == 0;
}

#ifdef _WIN32
// 0: undefined, 1: a character of its own, 2: first byte of a double-byte one.
std::array<unsigned char, 256> code_page_classes(UINT cp) {
    std::array<unsigned char, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        wchar_t w[2];
        // Lead bytes are asked about first, as one alone is no whole character.
        // MB_ERR_INVALID_CHARS makes the conversion fail on an undefined byte instead of replacing
        // it, which leaves that byte at class 0.
        if (IsDBCSLeadByteEx(cp, static_cast<BYTE>(b)))
            classes[b] = 2;
        else if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, &c, 1, w, 2) > 0)
            classes[b] = 1;
    }
    return classes;
}
#endif

}  // namespace

encoding_check::encoding_check() {
#ifdef _WIN32
    utf8_ = GetACP() == CP_UTF8;
#endif
}

std::size_t encoding_check::feed(const char* data, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
#ifdef _WIN32
    if (!utf8_) {
        static const UINT cp = GetACP();
        static const auto classes = code_page_classes(cp);
        for (; i < size; ++i) {
            // The byte after a lead is judged as part of the pair, not by its own class: in code
            // page 932 it may be 5C, a backslash when alone. A bad pair leaves pending_ set, so
            // unfinished_bytes() still reports the lead.
            if (pending_ > 0) {
                const char pair[2] = {static_cast<char>(lead_), static_cast<char>(p[i])};
                wchar_t w[2];
                if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, pair, 2, w, 2) <= 0) return i;
                pending_ = started_ = 0;
            } else if (classes[p[i]] == 2) {
                lead_ = p[i];
                pending_ = started_ = 1;
            } else if (classes[p[i]] == 0) {
                return i;
            }
        }
        return size;
    }
#endif
    // E2 82 AC sets pending_ to 2, then 1, then 0. If a block ends after 82, the next call goes on
    // with pending_ 1 and started_ 2. If 41 follows instead of AC, its index is returned and
    // unfinished_bytes() gives 2.
    while (i < size) {
        if (pending_ == 0) {
            // Plain ASCII goes eight bytes at a time.
            while (i + 8 <= size && is_ascii_word(data + i)) i += 8;
            if (i == size) break;
            const unsigned char b = p[i++];
            if (b < 0x80) continue;
            pending_ = continuation_count(b);
            // No character was begun, so pending_ stays 0; i has already moved past the bad byte,
            // hence i - 1.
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

std::string_view encoding_name() {
#ifdef _WIN32
    if (GetACP() != CP_UTF8) {
        // Static, because the returned view points into this string and must stay valid after the
        // call.
        static const std::string name = "code page " + std::to_string(GetACP()) + " text";
        return name;
    }
#endif
    return "UTF-8";
}

std::string_view native_line_end() {
#ifdef _WIN32
    return "\r\n";
#else
    return "\n";
#endif
}

std::tm local_time(std::time_t when) {
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &when);
#else
    localtime_r(&when, &parts);
#endif
    return parts;
}

std::FILE* open_for_reading(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

std::FILE* create_new_file(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    // O_EXCL: a name that someone else created meanwhile is never reused.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        // close may overwrite errno, and the caller needs the reason why fdopen failed.
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
    return f;
#endif
}

std::size_t read_block(std::FILE* from, char* into, std::size_t size, int& error) {
    std::size_t done = 0;
    error = 0;
    while (done < size) {
        errno = 0;
        const std::size_t n = std::fread(into + done, 1, size - done, from);
        done += n;
        // A short count alone proves nothing; only a call that yields no bytes is examined for the
        // end or an error.
        if (n > 0) continue;
        if (!std::ferror(from)) break;  // the end of the file
        if (errno == EINTR) {
            // The stream's error flag is sticky: left set, it would make a later end of file look
            // like a failure.
            std::clearerr(from);
            continue;
        }
        // EIO stands in when the library set no errno, so a failure is never reported as 0.
        error = errno ? errno : EIO;
        break;
    }
    return done;
}

int write_block(std::FILE* to, const char* from, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        errno = 0;
        const std::size_t n = std::fwrite(from + done, 1, size - done, to);
        done += n;
        if (n > 0) continue;
        if (errno == EINTR) {
            std::clearerr(to);
            continue;
        }
        return errno ? errno : EIO;
    }
    return 0;
}

namespace {

// The portable way: blocks through our own buffer.
copy_result copy_by_blocks(std::FILE* from, std::FILE* to) {
    std::vector<char> block(std::size_t{1} << 20);
    for (;;) {
        int error = 0;
        const std::size_t n = read_block(from, block.data(), block.size(), error);
        if (error != 0) return {error, true};
        if (n == 0) return {};
        if (const int failed = write_block(to, block.data(), n)) return {failed, false};
    }
}

}  // namespace

copy_result copy_contents(const std::filesystem::path& from, std::FILE* to) {
    errno = 0;
    std::FILE* source = open_for_reading(from);
    if (!source) return {errno ? errno : EIO, true};
    copy_result result;
#ifndef _WIN32
    // A regular file goes as one range, which lets the kernel copy it.
    // Asking for no more than the file holds matters: a request past a
    // file-size limit fails even when there is nothing left to copy.
    struct stat info{};
    // The size is taken once, so bytes appended during the copy are left out. Pipes and the like
    // have no usable size and cannot be read by offset, so they are read until they end.
    if (::fstat(::fileno(source), &info) == 0 && S_ISREG(info.st_mode)) {
        result = copy_range(source, 0, static_cast<std::uint64_t>(info.st_size), to);
        // A file that shrank meanwhile gives a shorter copy, as cp would.
        if (result.error == ENODATA) result = {};
    } else {
        result = copy_by_blocks(source, to);
    }
#else
    result = copy_by_blocks(source, to);
#endif
    std::fclose(source);
    return result;
}

copy_result copy_range(std::FILE* from, std::uint64_t offset, std::uint64_t length, std::FILE* to) {
#ifdef __linux__
    // The kernel calls work on the descriptors and bypass the stdio buffers: whatever was written
    // to `to` earlier must be flushed first, or it would land after the copied bytes.
    const int in = ::fileno(from);
    const int out = ::fileno(to);
    auto at = static_cast<off_t>(offset);
    bool kernel = true;
    while (length > 0 && kernel) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, 1 << 30));
        errno = 0;
        ssize_t n = ::copy_file_range(in, &at, out, nullptr, want, 0);
        // These errors mean that copy_file_range cannot serve this pair of files, not that the
        // copy failed, so sendfile gets a try. Both advance `at` and leave the read position of
        // `in` alone.
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            errno = 0;
            n = ::sendfile(out, in, &at, want);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
            kernel = false;  // neither way for this pair: blocks below
            break;
        }
        if (n < 0) return {errno, false};
        if (n == 0) return {ENODATA, true};
        length -= static_cast<std::uint64_t>(n);
    }
    if (length == 0) return {};
    // The block loop resumes where the kernel stopped: with offset 100, length 50 and 20 bytes
    // already copied, `at` is 120 and length is 30.
    offset = static_cast<std::uint64_t>(at);
#endif
    std::vector<char> block(std::size_t{1} << 20);
    while (length > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, block.size()));
        const copy_result read = read_at(from, offset, block.data(), want);
        if (read.error != 0) return read;
        if (const int failed = write_block(to, block.data(), want)) return {failed, false};
        offset += want;
        length -= want;
    }
    return {};
}

copy_result read_at(std::FILE* from, std::uint64_t offset, char* into, std::size_t length) {
#ifdef _WIN32
    // This way moves the stream's position, while pread below leaves it untouched; callers should
    // not count on either.
    if (_fseeki64(from, static_cast<__int64>(offset), SEEK_SET) != 0) return {errno ? errno : EIO, true};
    int error = 0;
    const std::size_t n = read_block(from, into, length, error);
    if (error != 0) return {error, true};
    if (n != length) return {ENODATA, true};
#else
    const int in = ::fileno(from);
    while (length > 0) {
        errno = 0;
        const ssize_t n = ::pread(in, into, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {errno, true};
        if (n == 0) return {ENODATA, true};
        into += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
#endif
    return {};
}

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_from_path(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace rnxmark::platform
