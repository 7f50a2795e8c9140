// The few things that differ between Windows and the rest; platform.cpp is
// the only file with platform calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace rnxmark::platform {

// What a written line end is on this platform: CR LF on Windows, LF elsewhere.
std::string_view native_line_end();

// Local calendar time of a moment given in seconds since 1970.
std::tm local_time(std::time_t when);

// Opens for reading, or creates a file that must not exist yet, in binary
// mode; nullptr with errno set on failure.
std::FILE* open_for_reading(const std::filesystem::path& path);
std::FILE* create_new_file(const std::filesystem::path& path);

// Checks bytes in the platform's default text encoding (UTF-8 here, the ANSI
// code page on Windows) block by block; a character may straddle two blocks.
class encoding_check {
public:
    encoding_check();
    // Returns the index in [data, data+size) of the first byte that can't
    // be part of a defined character, or size when all is well so far.
    std::size_t feed(const char* data, std::size_t size);
    // At the end of the input: true when no character was left unfinished.
    bool finish() const { return pending_ == 0; }
    // Bytes seen of a character that is not finished yet; after a failure,
    // those of the broken character before the byte that broke it.
    std::size_t unfinished_bytes() const { return pending_ > 0 ? started_ : 0; }

private:
    std::size_t pending_ = 0;   // continuation bytes still expected
    std::size_t started_ = 0;   // bytes of the unfinished character seen
    unsigned char lead_ = 0;    // its first byte
    [[maybe_unused]] bool utf8_ = true;  // false: the ANSI code page (Windows)
};

// fread and fwrite that carry on when a signal interrupts them. read_block
// returns the bytes read (fewer only at the end of the file, or with
// `error` set); write_block returns 0 or the errno value.
std::size_t read_block(std::FILE* from, char* into, std::size_t size, int& error);
int write_block(std::FILE* to, const char* from, std::size_t size);

// Copies the whole file into `to`, with the kernel's own file copy where
// there is one. error is an errno value, 0 on success; reading tells whether
// it came from the source.
struct copy_result {
    int error = 0;
    bool reading = false;
};
copy_result copy_contents(const std::filesystem::path& from, std::FILE* to);

// Copies `length` bytes of `from`, starting at `offset`, to where `to`
// stands. A source shorter than that is an error too (ENODATA).
copy_result copy_range(std::FILE* from, std::uint64_t offset, std::uint64_t length, std::FILE* to);

// Reads exactly `length` bytes at `offset` into `into`; an error as above.
copy_result read_at(std::FILE* from, std::uint64_t offset, char* into, std::size_t length);

// The name of that encoding, for messages.
std::string_view encoding_name();

// Paths in and out of UTF-8 text, whatever the platform's path encoding.
std::filesystem::path path_from_utf8(std::string_view text);
std::string utf8_from_path(const std::filesystem::path& path);

}  // namespace rnxmark::platform
