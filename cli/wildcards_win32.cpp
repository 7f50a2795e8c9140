#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "files/long_path_win32.h"
#include "wildcards.h"

namespace rnxmark {
namespace {

std::wstring wide(std::string_view utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::string utf8(std::wstring_view text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// As Explorer and dir list them: letters in either case together.
bool listed_before(const std::wstring& a, const std::wstring& b) {
    const int ignoring_case =
        CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE);
    if (ignoring_case != CSTR_EQUAL) return ignoring_case == CSTR_LESS_THAN;
    return a < b;
}

}  // namespace

// The matching is the system's own (FindFirstFileExW), the one cmd's `dir`
// and `for` use, so a pattern selects what the operator is used to. Folders,
// hidden and system files are left out, as dir leaves them out.
std::vector<std::string> files_named_by(const std::string& argument) {
    const std::size_t name_start = argument.find_last_of("\\/:") + 1;  // npos + 1 is 0
    const std::string_view name = std::string_view(argument).substr(name_start);
    if (name.find_first_of("*?") == std::string_view::npos) return {argument};
    const std::string_view folder = std::string_view(argument).substr(0, name_start);
    // Only the file name part is a pattern: the system takes none in a folder.
    if (folder.find_first_of("*?") != std::string_view::npos) return {argument};

    WIN32_FIND_DATAW found;
    const auto find_first = [&found](const std::wstring& pattern) {
        return FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    };
    HANDLE search = find_first(wide(argument));
    // A folder past 260 characters is searched again in the extended form
    // (only then: making a path full drops a pattern's trailing dot, which
    // means "no extension" to dir). The names found are joined to the
    // folder as the operator wrote it either way.
    if (search == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND)
        search = find_first(platform::long_path(std::filesystem::path(wide(argument))));
    if (search == INVALID_HANDLE_VALUE) return {};
    std::vector<std::wstring> names;
    do {
        const DWORD left_out = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        if ((found.dwFileAttributes & left_out) == 0) names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);

    std::sort(names.begin(), names.end(), listed_before);
    std::vector<std::string> files;
    for (const std::wstring& found_name : names) files.push_back(std::string(folder) + utf8(found_name));
    return files;
}

}  // namespace rnxmark
