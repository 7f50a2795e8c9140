#include "platform_expectations.h"

#include <stdexcept>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace rnxmark::testing {
namespace {

// The tests state code page 1252, the ANSI code page of western Windows
// and of Wine in an English or C locale.
void expect_code_page_1252() {
    if (GetACP() != 1252)
        throw std::runtime_error("the tests know code page 1252, this system uses " +
                                 std::to_string(GetACP()));
}

// What Windows itself says for an error, as FormatMessage gives it in the
// user's language, without the closing full stop and line break.
std::string system_message(DWORD error) {
    wchar_t text[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             512, nullptr);
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L'.' || text[n - 1] == L' ')) --n;
    if (n == 0) throw std::runtime_error("the system has no message for error " + std::to_string(error));
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

bool undefined_in_1252(int b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

}  // namespace

std::string native(std::string_view lf_text) {
    std::string text;
    for (const char c : lf_text) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

// The five bytes that code page 1252 leaves undefined, although Windows
// decodes them to C1 control characters.
std::vector<refused_text> refused_texts() {
    expect_code_page_1252();
    return {{"ok\n\x81 rest", 3}, {"x\x8d", 1}, {"\x8f", 0}, {"ab\x90", 2}, {"caf\xe9 \x9d", 5}};
}

// Every other byte above 0x7F.
std::string accepted_text() {
    expect_code_page_1252();
    std::string text = "caf\xe9 ";
    for (int b = 0x80; b <= 0xFF; ++b)
        if (!undefined_in_1252(b)) text += static_cast<char>(b);
    return text;
}

std::string encoding_name() {
    expect_code_page_1252();
    return "code page 1252 text";
}

// A name that is not there: "the system cannot find the file specified" in
// the system's words, not the C library's "No such file or directory".
std::string missing_file_reason() { return system_message(ERROR_FILE_NOT_FOUND); }

std::string name_too_long_reason() { return system_message(ERROR_FILENAME_EXCED_RANGE); }

// Windows refuses to open a folder as a file with "access denied".
std::string folder_in_the_way() { return system_message(ERROR_ACCESS_DENIED); }

// A file that someone keeps open without sharing deleting cannot be
// removed or renamed over.
bool open_files_can_be_replaced() { return false; }

std::string open_file_in_the_way() { return system_message(ERROR_ACCESS_DENIED); }

std::vector<std::string> help_arguments() { return {"-h", "--help", "/?"}; }

bool program_expands_wildcards() { return true; }

bool runs_are_emulated() { return true; }

}  // namespace rnxmark::testing
