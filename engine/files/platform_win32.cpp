#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "files/long_path_win32.h"
#include "files/platform.h"

namespace rnxmark::platform {
namespace {

HANDLE handle_of(native_file file) { return reinterpret_cast<HANDLE>(file); }

// A Windows error keeps its own code, so that its message is the system's
// own, in the user's language. Only those the shared code tells apart by
// their errno value (a name taken, the end of a file) take it; error_text
// gives those the system's words too.
constexpr error_code windows_error_base = 100000;

error_code last_error() {
    const DWORD e = GetLastError();
    switch (e) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_HANDLE_EOF: return ENODATA;
        default: return windows_error_base + static_cast<error_code>(e);
    }
}

// The Windows error of the same meaning as an errno value that the shared
// code or the C runtime gives; 0 for one Windows has none for.
DWORD windows_error_for(error_code error) {
    switch (error) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case EACCES: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case ENOSPC: return ERROR_DISK_FULL;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENODATA: return ERROR_HANDLE_EOF;
        case EIO: return ERROR_WRITE_FAULT;
        case EPIPE: return ERROR_BROKEN_PIPE;
        default: return 0;
    }
}

// The system's message for a Windows error, in the user's language (the
// thread's, then the user's, then the system's), without its closing
// full stop and line break; empty when the system has none.
std::string system_message(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text ? text : L"", text ? n : 0);
    if (text) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.' || wide.back() == L' '))
        wide.pop_back();
    return utf8_from_path(std::filesystem::path(wide));
}

std::int64_t ticks(const LARGE_INTEGER& t) { return static_cast<std::int64_t>(t.QuadPart); }

// 0: undefined, 1: a character of its own, 2: first byte of a double-byte one.
// The ANSI code pages decode the bytes they leave unassigned (0x81, 0x8D,
// 0x8F, 0x90 and 0x9D in code page 1252) to the C1 control characters
// U+0080-U+009F instead of refusing them; no text file holds those, so they
// count as undefined here.
std::array<unsigned char, 256> code_page_classes(UINT cp) {
    std::array<unsigned char, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        wchar_t w[2];
        if (IsDBCSLeadByteEx(cp, static_cast<BYTE>(b))) {
            classes[b] = 2;
        } else if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, &c, 1, w, 2) == 1) {
            const bool c1_stand_in = b >= 0x80 && w[0] >= 0x80 && w[0] <= 0x9F;
            classes[b] = c1_stand_in ? 0 : 1;
        }
    }
    return classes;
}

// Until it is cleared, the system removes the file when its last handle
// closes, also when the process is killed.
bool mark_for_deletion(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Renames through the handle: the file stays open, so the mark and the
// name change on the file we wrote, whatever happens to names meanwhile.
// Returns the Windows error, or 0.
DWORD rename_open_file(HANDLE file, const std::filesystem::path& to) {
    const std::wstring name = long_path(to);
    const std::size_t name_bytes = name.size() * sizeof(wchar_t);
    std::vector<char> block(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(rename->FileName, name.data(), name_bytes);
    if (!SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(block.size())))
        return GetLastError();
    return 0;
}

// What a file system says that cannot rename an open file (older network
// shares): the file is then closed and renamed by its name.
bool cannot_rename_open_files(DWORD error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_CALL_NOT_IMPLEMENTED;
}

error_code error_of(DWORD error) {
    SetLastError(error);
    return last_error();
}

bool file_id_of(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) { return GetFileInformationByHandle(file, &info) != 0; }

}  // namespace

std::size_t encoding_check::feed(const char* data, std::size_t size) {
    // The ANSI code page is the system's, fixed for the process.
    static const UINT cp = GetACP();
    if (cp == CP_UTF8) return feed_utf8(data, size);
    static const auto classes = code_page_classes(cp);
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        if (pending_ == 0) {
            i += ascii_run(data + i, size - i);
            if (i == size) break;
        }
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

std::string_view encoding_name() {
    if (GetACP() != CP_UTF8) {
        static const std::string name = "code page " + std::to_string(GetACP()) + " text";
        return name;
    }
    return "UTF-8";
}

std::wstring long_path_of_full(std::wstring_view full) {
    const auto has_drive = [](std::wstring_view p) {
        return p.size() >= 3 && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) && p[1] == L':' &&
               p[2] == L'\\';
    };
    if (full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)") || full.starts_with(LR"(\??\)"))
        return std::wstring(full);
    if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + std::wstring(full.substr(2));
    if (has_drive(full)) return LR"(\\?\)" + std::wstring(full);
    return std::wstring(full);
}

std::wstring long_path(const std::filesystem::path& path) {
    // GetFullPathNameW resolves "." and "..", turns / into \ and keeps a
    // share's name, on the text alone, so it takes a long path too;
    // std::filesystem::absolute leaves a full path unresolved.
    const std::wstring& given = path.native();
    if (given.starts_with(LR"(\\?\)")) return given;
    const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0) return given;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return given;
    full.resize(length);
    return long_path_of_full(full);
}

std::string_view native_line_end() { return "\r\n"; }

std::tm local_time(std::time_t when) {
    std::tm parts{};
    localtime_s(&parts, &when);
    return parts;
}

error_code open_folder(const std::filesystem::path& path, folder& into) {
    // Held without sharing deletion, which keeps the folder from being
    // renamed or removed while we hold it; only a handle that may read the
    // folder's entries counts for that, so one that may not pins nothing.
    HANDLE h = CreateFileW(long_path(path).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        h = CreateFileW(long_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    into.handle = scoped_file(reinterpret_cast<native_file>(h));
    into.path = path;
    into.flushable = false;  // Windows flushes a rename with the file
    return 0;
}

error_code size_of(const folder& in, const std::filesystem::path& name, std::uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(long_path(in.path / name).c_str(), GetFileExInfoStandard, &data)) return last_error();
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return 0;
}

error_code open_input(const folder& in, const std::filesystem::path& name, scoped_file& file) {
    const std::filesystem::path path = in.path / name;
    const std::wstring name_for_system = long_path(path);
    const DWORD attributes = GetFileAttributesW(name_for_system.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return not_regular;
    // Others may go on reading, writing, renaming: a viewer that has the
    // file open must not stop us, nor we it.
    const HANDLE h = CreateFileW(name_for_system.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    scoped_file opened(reinterpret_cast<native_file>(h));
    if (GetFileType(h) != FILE_TYPE_DISK) return not_regular;
    file = std::move(opened);
    return 0;
}

error_code identify(native_file file, file_identity& id) {
    LARGE_INTEGER size{};
    FILE_BASIC_INFO basic{};
    if (!GetFileSizeEx(handle_of(file), &size) ||
        !GetFileInformationByHandleEx(handle_of(file), FileBasicInfo, &basic, sizeof basic))
        return last_error();
    id.size = static_cast<std::uint64_t>(size.QuadPart);
    id.modified = ticks(basic.LastWriteTime);
    id.changed = ticks(basic.ChangeTime);
    return 0;
}

std::uint32_t permissions_of(native_file) { return 0666; }  // the folder's ACL decides

error_code read_at(native_file file, std::uint64_t offset, char* into, std::size_t size,
                   std::size_t& done) {
    done = 0;
    while (done < size) {
        const std::uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(handle_of(file), into + done, want, &got, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return last_error();
        }
        if (got == 0) break;
        done += got;
    }
    return 0;
}

error_code write_all(native_file file, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(handle_of(file), data, want, &put, nullptr)) return last_error();
        if (put == 0) return EIO;
        data += put;
        size -= put;
    }
    return 0;
}

copy_result copy_range(native_file from, std::uint64_t offset, std::uint64_t length, native_file to,
                       std::span<char> spare) {
    // No kernel copy between two open handles here.
    return copy_through_buffer(from, offset, length, to, spare);
}

error_code scoped_file::close() {
    if (file_ == no_file) return 0;
    return CloseHandle(handle_of(release())) ? 0 : last_error();
}

error_code create_pending(const folder& in, std::uint32_t, pending_file& pending) {
    const auto create = [&](const std::filesystem::path& name) -> error_code {
        // Others may read it, not write it; DELETE access lets us mark it,
        // clear the mark and rename it through this handle.
        const HANDLE h = CreateFileW(long_path(in.path / name).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return last_error();
        pending.file = scoped_file(reinterpret_cast<native_file>(h));
        return 0;
    };
    if (const error_code e = take_hidden_name(create, pending.temporary)) return e;
    // A file system that has no such mark (some network shares) keeps the
    // named file, which only our own cleanup removes.
    pending.deletes_itself = mark_for_deletion(handle_of(pending.file.get()), true);
    return 0;
}

error_code name_pending(pending_file& pending, const folder& in, const std::filesystem::path& name) {
    const std::filesystem::path target = in.path / name;
    const HANDLE h = handle_of(pending.file.get());
    if (!FlushFileBuffers(h)) return last_error();
    if (pending.deletes_itself) {
        if (!mark_for_deletion(h, false)) return last_error();
        pending.deletes_itself = false;
    }
    const DWORD renamed = rename_open_file(h, target);
    if (renamed != 0 && !cannot_rename_open_files(renamed)) return error_of(renamed);
    if (renamed != 0) {
        if (const error_code e = pending.file.close()) return e;
        if (!MoveFileExW(long_path(in.path / pending.temporary).c_str(), long_path(target).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return last_error();
        pending.temporary.clear();
        return 0;
    }
    pending.temporary.clear();
    // The new name, on the disk.
    if (!FlushFileBuffers(h)) return last_error();
    return pending.file.close();
}

void discard_pending(pending_file& pending, const folder& in) {
    pending.file.close();
    if (!pending.temporary.empty()) DeleteFileW(long_path(in.path / pending.temporary).c_str());
    pending.temporary.clear();
}

// The hidden files here are marked to be deleted by the system when their
// writer ends, however it ends. Those left anyway (a run killed between
// creating its file and marking it, a file system without the mark) can
// be removed only once no process holds them: a running writer's handle
// does not share deleting, so its file refuses the deletion.
void remove_leftovers(const folder& in) {
    WIN32_FIND_DATAW found{};
    const HANDLE listing = FindFirstFileExW(long_path(in.path / L"*").c_str(), FindExInfoBasic, &found,
                                            FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) return;
    std::vector<std::filesystem::path> hidden;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::filesystem::path name(found.cFileName);
        if (is_hidden_name(utf8_from_path(name))) hidden.push_back(name);
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
    for (const std::filesystem::path& name : hidden) DeleteFileW(long_path(in.path / name).c_str());
}

bool is_same_file(native_file file, const std::filesystem::path& path) {
    // No access asked: only its identity is read, and nobody is kept out.
    const HANDLE other = CreateFileW(long_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE) return false;
    const scoped_file owned(reinterpret_cast<native_file>(other));
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    if (!file_id_of(handle_of(file), a) || !file_id_of(other, b)) return false;
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

bool is_regular_file(native_file file) { return GetFileType(handle_of(file)) == FILE_TYPE_DISK; }

bool is_same_file(native_file file, const folder& in, const std::filesystem::path& name) {
    return is_same_file(file, in.path / name);
}

error_code check_name_length(const folder& in, const std::filesystem::path& name) {
    // Through the folder's handle: asked by the volume's root name, the
    // system reads the volume's label too, which Wine cannot for its Z:.
    DWORD longest = 255;  // what NTFS, FAT32 and exFAT take
    DWORD told = 0;
    if (GetVolumeInformationByHandleW(handle_of(in.handle.get()), nullptr, 0, nullptr, &told, nullptr, nullptr, 0) &&
        told > 0)
        longest = told;
    return name.native().size() > longest ? ENAMETOOLONG : 0;
}

// Files here are handles, not the C runtime's small numbers, so none can
// take the place of a closed standard stream; the runtime itself leaves a
// stream that had no handle at start unwritable, and there are no pipe
// signals.
void settle_standard_streams() {}

std::string error_text(error_code error) {
    if (error == not_regular) return "not a regular file";
    const DWORD code = error >= windows_error_base ? static_cast<DWORD>(error - windows_error_base)
                                                   : windows_error_for(error);
    if (code == 0) return std::strerror(error);
    std::string text = system_message(code);
    if (text.empty()) return "Windows error " + std::to_string(code);
    return text;
}

}  // namespace rnxmark::platform
