// What the tests expect that differs between platforms, stated by the tests
// themselves (one _posix and one _win32 file), so that a test says once
// what every platform must do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rnxmark::testing {

// `lf_text` with every LF as the line end written here: LF, or CR LF on
// Windows.
std::string native(std::string_view lf_text);

// Texts that the platform's default text encoding refuses, each with the
// offset of the byte the reader names.
struct refused_text {
    std::string bytes;
    std::size_t at;
};
std::vector<refused_text> refused_texts();

// Non-ASCII text that it reads as characters, and that encoding's name in
// the reader's messages.
std::string accepted_text();
std::string encoding_name();

// The reason given for a file or folder that is not there: the C library's
// text here, the system's own message (in the user's language) on Windows.
std::string missing_file_reason();

// The reason given for a name longer than the folder takes.
std::string name_too_long_reason();

// The reason given for a file that cannot be written because a folder of
// its name is in the way.
std::string folder_in_the_way();

// Whether a file that another program keeps open (sharing reading and
// writing only) can be replaced, and if not, the reason a run gives.
bool open_files_can_be_replaced();
std::string open_file_in_the_way();

// The arguments that ask the command line for its usage: -h and --help, and
// "/?" on Windows.
std::vector<std::string> help_arguments();

// Whether the command line expands `*` and `?` in its file arguments itself
// (Windows, whose shells pass them on as typed) or takes them as names (a Unix
// shell has expanded them already).
bool program_expands_wildcards();

// Whether a run here costs several times what it costs natively (the
// Windows build's tests run under Wine).
bool runs_are_emulated();

}  // namespace rnxmark::testing
