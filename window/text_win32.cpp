/*
 * Converts text between UTF-8 and UTF-16, and line breaks between LF and CR LF. Each encoding
 * conversion calls its Windows function twice, first to learn the size and then to fill the
 * string.
 */
#include "text_win32.h"

#include <windows.h>

namespace rnxmark {

std::wstring wide_from_utf8(std::string_view text) {
    // The Windows function fails on a length of 0, so empty text returns early.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // With an explicit length, no terminating null is counted.
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), count);
    return wide;
}

std::string utf8_from_wide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

std::wstring with_crlf(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR LF already there gets no second CR: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out.push_back(L'\r');
        out.push_back(text[i]);
    }
    return out;
}

std::wstring with_lf(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    // A CR is dropped only right before an LF; a lone or final CR stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != L'\r' || i + 1 == text.size() || text[i + 1] != L'\n') out.push_back(text[i]);
    return out;
}

}  // namespace rnxmark
