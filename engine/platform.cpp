#include "platform.h"

#include <array>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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

#ifdef _WIN32
// 0: undefined, 1: a character of its own, 2: first byte of a double-byte one.
std::array<unsigned char, 256> code_page_classes(UINT cp) {
    std::array<unsigned char, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        wchar_t w[2];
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
    while (i < size) {
        if (pending_ == 0) {
            // Plain ASCII goes eight bytes at a time.
            while (i + 8 <= size && is_ascii_word(data + i)) i += 8;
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

std::string_view encoding_name() {
#ifdef _WIN32
    if (GetACP() != CP_UTF8) {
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
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
    return f;
#endif
}

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_from_path(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace rnxmark::platform
