// The few things that differ between Windows and the rest. Each platform has
// its own file (platform_posix.cpp, platform_win32.cpp); what they share is in
// platform_common.cpp.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace rnxmark::platform {

// An open file: a descriptor here, a HANDLE on Windows; either fits.
using native_file = std::intptr_t;
inline constexpr native_file no_file = -1;

// What a written line end is on this platform: CR LF on Windows, LF elsewhere.
std::string_view native_line_end();

// Local calendar time of a moment given in seconds since 1970.
std::tm local_time(std::time_t when);

// What we check an input against between its reads: a change in place shows
// in the times, a replaced file in the size and the times.
struct file_identity {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in the platform's own units
    std::int64_t changed = 0;   // metadata change time where there is one
    friend bool operator==(const file_identity&, const file_identity&) = default;
};

// The result of a file operation: 0 or the errno value. A Windows error
// keeps its own code (error_text gives the system's message for it), but
// for EEXIST and ENODATA, which callers test for.
using error_code = int;

class scoped_file;

// The folder a run reads and writes in, opened once: every later step goes
// through it, so that a folder renamed meanwhile, or replaced by a link to
// another, is not followed elsewhere after its files were checked. (On
// Windows the open handle keeps the folder from being renamed or removed
// until the run ends.)
struct folder;
// The folder part of a file's path: "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path& file);
// Opens it for the run; a folder we may write into but not list (a drop
// box) opens all the same, and then cannot be flushed.
error_code open_folder(const std::filesystem::path& path, folder& into);

// Opens a file of the folder for reading without blocking on it (a FIFO
// without writer would), and without keeping others from reading or writing
// it. The file must be a regular one once links are followed: not_regular
// otherwise.
inline constexpr error_code not_regular = -1;
// What a call that the kernel or the file system may not have says when it
// has not: the caller then does the same another way.
inline constexpr error_code unsupported = -2;
error_code open_input(const folder& in, const std::filesystem::path& name, scoped_file& file);
error_code identify(native_file file, file_identity& id);
// The size of the file `name` in the folder, links followed.
error_code size_of(const folder& in, const std::filesystem::path& name, std::uint64_t& size);
// The permission bits new copies of the file get (before the umask).
std::uint32_t permissions_of(native_file file);

// Reads up to `size` bytes at `offset`; `done` is 0 at the end of the file.
error_code read_at(native_file file, std::uint64_t offset, char* into, std::size_t size,
                   std::size_t& done);

// Owns an open file and closes it when it goes, so that no path out of a
// function can leave a file open.
class scoped_file {
public:
    scoped_file() = default;
    explicit scoped_file(native_file file) : file_(file) {}
    ~scoped_file() { close(); }
    scoped_file(scoped_file&& other) noexcept : file_(other.release()) {}
    scoped_file& operator=(scoped_file&& other) noexcept {
        if (this != &other) {
            close();
            file_ = other.release();
        }
        return *this;
    }

    native_file get() const { return file_; }
    bool is_open() const { return file_ != no_file; }
    native_file release() {
        const native_file file = file_;
        file_ = no_file;
        return file;
    }
    // Closes it now, for a caller that needs to know the close went well.
    error_code close();

private:
    native_file file_ = no_file;
};

struct folder {
    scoped_file handle;
    std::filesystem::path path;  // as named, for what goes by name
    bool flushable = true;       // opened for reading, which a flush needs
};

error_code write_all(native_file file, const char* data, std::size_t size);
// Copies `length` bytes of `from` at `offset` to the end of `to`, through the
// kernel where it can, else through `spare`, the caller's memory. A source
// shorter than that is ENODATA.
struct copy_result {
    error_code error = 0;
    bool reading = false;  // the error came from the source
};
copy_result copy_range(native_file from, std::uint64_t offset, std::uint64_t length, native_file to,
                       std::span<char> spare);
// The same through `block`: Windows has no copy between two open files in
// the kernel, and Linux's may refuse a file system (then it is used for
// the rest); other systems always take it.
copy_result copy_through_buffer(native_file from, std::uint64_t offset, std::uint64_t length, native_file to,
                                std::span<char> block);

// A file being written that takes its name only once it is whole, and that
// the system removes if the process ends before, killed or crashed: on
// Linux it has no name until then (O_TMPFILE; a power cut leaves nothing
// either); on Windows it has a hidden name and is marked for deletion
// through its handle until then (the mark is lost in a power cut). Where the
// file system can do neither (FAT and exFAT on Linux, network shares), or
// Linux could not name such a file once written (no /proc and no right to
// link a descriptor), it has a hidden name of its own beside its target,
// locked while it is written, which the run's own cleanup removes and the
// next run in the folder removes after a kill.
struct pending_file {
    scoped_file file;
    std::filesystem::path temporary;  // its hidden name in the folder, where it has one
    bool deletes_itself = false;      // removed by the system if we end first
    error_code folder_flush = 0;      // why the folder could not be flushed once it was named
};

// Creates it, empty, in the folder, with the given permission bits less the
// umask.
error_code create_pending(const folder& in, std::uint32_t permissions, pending_file& pending);
// Puts its data on the disk, gives it the name `name` in the folder
// (replacing an older file atomically), closes it and flushes the folder, so
// that the name survives a power cut. A folder that cannot be flushed is
// told in `pending.folder_flush`: the file is named all the same. On failure
// the caller discards it.
error_code name_pending(pending_file& pending, const folder& in, const std::filesystem::path& name);
// Closes and removes it; nothing when it has been named.
void discard_pending(pending_file& pending, const folder& in);

// A hidden name for `create` (which must refuse a name that exists with
// EEXIST) to take: tried with new random names until one is free. The name
// is short, so any folder that takes a file takes it.
error_code take_hidden_name(const std::function<error_code(const std::filesystem::path&)>& create,
                            std::filesystem::path& taken);
// Whether a name in a folder is one that take_hidden_name gives.
bool is_hidden_name(std::string_view name);
// Removes the hidden files of runs that were killed before they could
// remove their own: those that no process holds (locked, on POSIX; open
// without sharing their deletion, on Windows). Where a folder cannot be
// listed, nothing.
void remove_leftovers(const folder& in);

// Whether `name` in the folder (links followed) is the open file itself,
// under another name or through a link: the same device and inode, or the
// same file ID on Windows. False when there is no such file.
bool is_same_file(native_file file, const folder& in, const std::filesystem::path& name);
// The same for a path.
bool is_same_file(native_file file, const std::filesystem::path& path);
// Whether the open file is a regular one (no pipe, device or console).
bool is_regular_file(native_file file);

// 0, or ENAMETOOLONG when `name` is longer than the folder takes (NAME_MAX
// or pathconf here, the volume's component limit on Windows).
error_code check_name_length(const folder& in, const std::filesystem::path& name);

// Makes the process safe to start from anywhere: a standard descriptor that
// was closed is opened on the null device, so that no file of a run takes
// its number and gets the log written into it; and a write to a closed pipe
// fails like any other write instead of ending the program.
void settle_standard_streams();

// The text of an error_code, for messages: on Windows the system's own
// words, in the user's language.
std::string error_text(error_code error);

// Checks bytes in the platform's default text encoding (UTF-8 here, the ANSI
// code page on Windows) block by block; a character may straddle two blocks.
class encoding_check {
public:
    // Returns the index in [data, data+size) of the first byte that can't
    // be part of a defined character, or size when all is well so far.
    std::size_t feed(const char* data, std::size_t size);
    // At the end of the input: true when no character was left unfinished.
    bool finish() const { return pending_ == 0; }
    // Bytes seen of a character that is not finished yet; after a failure,
    // those of the broken character before the byte that broke it.
    std::size_t unfinished_bytes() const { return pending_ > 0 ? started_ : 0; }

private:
    std::size_t feed_utf8(const char* data, std::size_t size);

    std::size_t pending_ = 0;   // continuation bytes still expected
    std::size_t started_ = 0;   // bytes of the unfinished character seen
    unsigned char lead_ = 0;    // its first byte
};

// The length of the plain ASCII run at the start of [data, data+size),
// taken eight bytes at a time (so it may stop up to seven bytes short of a
// non-ASCII byte). ASCII is itself in UTF-8 and in every ANSI code page.
std::size_t ascii_run(const char* data, std::size_t size);

// The name of that encoding, for messages.
std::string_view encoding_name();

// Paths in and out of UTF-8 text, whatever the platform's path encoding.
std::filesystem::path path_from_utf8(std::string_view text);
std::string utf8_from_path(const std::filesystem::path& path);

}  // namespace rnxmark::platform
